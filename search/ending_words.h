// How each way a request can end badly is told, in one table: the window's
// short reason, the detail's sentence (Chinese, UTF-8) and the scanner's words
// (English). Words may hold "{host}" (the host, or what stands for it) and
// "{status}" (the error page's HTTP status). A new kind of failure, or a
// reason of its own for some error statuses, is one line of the table.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "net/outcome.h"

// A response with an error status: bad only when the page holds no rows, and
// worded by its status. `statuses` are three-character codes apart by spaces,
// "x" for any digit: "503", "401 403", "5xx". Of the lines naming a status,
// the one naming it with the fewest "x" tells it.
struct ErrorPage {
    std::string_view statuses;
};

// What a line of the table is for: a kind of failed request or an error page.
using Ending = std::variant<FetchFailure, ErrorPage>;

struct EndingWords {
    Ending ending;
    std::u8string_view reason;  // after "采集失败："
    std::u8string_view detail;  // the sentence of the status line's detail
    std::string_view english;   // the scanner's, after the input's name
};

// The words for a failed request: its failure's, or, when a response came,
// its error page's by its status.
const EndingWords& endingWords(const FetchOutcome& outcome);

// `words` with "{host}" and "{status}" put in; `host` is put in as it is.
std::string filledIn(std::string_view words, std::string_view host, long status);
std::u8string filledIn(std::u8string_view words, std::u8string_view host, long status);
