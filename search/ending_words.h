// How each way a request or the row search can end badly, or leave a page
// incomplete, is told, in one table: the window's short reason, the detail's
// sentence (Chinese, UTF-8) and the scanner's words (English). A new kind of
// ending, or a reason of its own for some error statuses, is one line of the
// table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "net/outcome.h"
#include "regex/regex_failure.h"

// A response with an error status: bad only when the page holds no rows, and
// worded by its status. `statuses` are three-character codes apart by spaces,
// "x" for any digit: "503", "401 403", "5xx". Of the lines naming a status,
// the one naming it with the fewest "x" tells it.
struct ErrorPage {
    std::string_view statuses;
};

// How the row search over a page ended without all of its rows: the ones
// that still list the rows found are timedOut, placesGivenUp and zeroByte;
// the rest are the engine's failures (RegexFailureKind), which list none.
enum class SearchEnding {
    timedOut,       // the time budget cut the search
    placesGivenUp,  // start positions given up at the matcher's limits
    zeroByte,       // the page ends at a NUL byte; what follows is not read
    patternRejected,
    outOfMemory,
    engineError,
    cancelled,
};

// What a line of the table is for: a kind of failed request, an error page or
// a way the row search ended.
using Ending = std::variant<FetchFailure, ErrorPage, SearchEnding>;

// Words may hold marks that filledIn puts values in: "{host}", "{status}",
// "{places}", "{offset}" and "{found}" (EndingFacts says what each stands for).
struct EndingWords {
    Ending ending;
    std::u8string_view reason;      // after "采集失败：", or "采集不完整：" beside rows
    std::u8string_view detail;      // the detail's sentence when no rows are listed
    std::u8string_view incomplete;  // the detail's clause when rows are listed; empty if never
    std::string_view english;       // the scanner's, after the input's name
};

// The words for a failed request: its failure's, or, when a response came,
// its error page's by its status.
const EndingWords& endingWords(const FetchOutcome& outcome);

// The words for a way the row search ended.
const EndingWords& endingWords(SearchEnding ending);

// The search ending of a run that failed; a failure of no kind is told as the
// engine's error.
SearchEnding searchEnding(RegexFailureKind failure);

// What the marks stand for.
struct EndingFacts {
    std::string_view host{};   // "{host}": the host, or what stands for it, put in as it is
    long status = 0;           // "{status}": the error page's HTTP status
    long places = 0;           // "{places}": how many places the matcher gave up
    std::size_t offset = 0;    // "{offset}": the byte offset of the NUL byte
    std::string_view found{};  // "{found}": what the scanner lists, "rows" or "matches"
};

// `words` with its marks filled in from `facts`, in one pass, so that nothing
// put in is read as a mark again. The marks are ASCII, which program text
// keeps as it is: the words may be filled as UTF-8 or as program text.
std::string filledIn(std::string_view words, const EndingFacts& facts);
