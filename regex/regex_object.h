// One regular expression run over one text, with match and group queries.
//
// Texts in and out are program text. The engine is PCRE2's 16-bit library;
// patterns are read with the rules of the classic engine
// (pattern_translator.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "regex/regex_failure.h"
#include "regex/run_control.h"

struct CompiledPattern;  // immutable, shared between copies
struct MatchSet;         // immutable result of one run, shared between copies
class RegexMemory;       // PCRE2's memory, shared between copies

// A subject already in the units of its program text (text/codepage.h's
// utf8ToProgramTextUnits), so that a fetched page is decoded once.
struct SubjectUnits {
    std::u16string units;
};

class RegexObject {
public:
    RegexObject();
    RegexObject(const RegexObject&);
    RegexObject& operator=(const RegexObject&);
    ~RegexObject();

    // Compiles `pattern` and finds its matches in `subject`. Returns true when
    // the run produced a match collection (possibly empty, possibly cut short:
    // see timedOut and skippedStarts), false when it did not: the pattern was
    // rejected, or compiling or the run failed (memory, an engine error);
    // failure() tells which. A failed run keeps no match, so false never means
    // "nothing found". Every call discards the previous run. The object keeps
    // the subject; hand it over with std::move to spare a copy of a page.
    bool create(std::string_view pattern, std::string subject, bool caseSensitive = false,
                bool multiLine = true, bool globalSearch = true, bool expandQuoteToken = false);
    // The same run over a subject given in its units; a position reported is
    // a byte offset in the program text those units stand for.
    bool create(std::string_view pattern, SubjectUnits subject, bool caseSensitive = false,
                bool multiLine = true, bool globalSearch = true, bool expandQuoteToken = false);

    // The pattern of the last create (quote tokens expanded); empty before any.
    std::string patternText() const;

    // Why the last create returned false; kind none before any create and
    // after one that returned true.
    const RegexFailure& failure() const;

    // The searched text with the matches replaced ($1..$99, $&, $`, $', $$).
    std::string replace(std::string_view replacement) const;

    int32_t matchCount() const;
    int32_t subMatchCount() const;

    // The run's time budget cut the search short; the matches found before are
    // kept. False before any run, after a complete one and after a failed
    // create.
    bool timedOut() const;

    // Start positions of the last run at which an attempt reached the engine's
    // limits and was given up; the search went on one character further, so
    // only a match starting there can be missing. 0 before any run and after a
    // failed create.
    int32_t skippedStarts() const;

    // 1-based indexes; out of range gives the empty text. startPosition, when
    // given, receives the 0-based byte offset in the searched program text of
    // the match or of the group itself, or -1 when the index names no match or
    // group or the group took no part.
    std::string matchText(int32_t index, int32_t* startPosition = nullptr) const;
    std::string subMatchText(int32_t matchIndex, int32_t groupIndex,
                             int32_t* startPosition = nullptr) const;
    // Appends subMatchText(matchIndex, groupIndex) to `out`, for callers that
    // keep many texts in one buffer.
    void appendSubMatchText(int32_t matchIndex, int32_t groupIndex, std::string& out) const;

    // How long one run of this object may take (RunControl). A copy takes it.
    // Set it while no create of this object goes on.
    std::chrono::milliseconds runTimeBudget() const;
    void setRunTimeBudget(std::chrono::milliseconds budget);

    // Ends this object's create going on, from any thread (the window's, while
    // a worker runs the create), where the run looks at its budget: the create
    // fails as cancelled and keeps no match. Creates started later fail so
    // too, until allowRuns: whoever starts a create on a worker allows runs
    // first, so a cancel that comes before it starts is not lost.
    void cancelRuns();
    void allowRuns();

    // For tests: the allocations PCRE2 has made for this object and its copies
    // so far, and the failure of one to come (RegexMemory).
    std::size_t allocationCount() const;
    void failAllocationAfter(std::optional<std::size_t> count);

private:
    struct RunOptions {
        bool caseSensitive;
        bool multiLine;
        bool globalSearch;
        bool expandQuoteToken;
    };
    // What both creates do once the subject is decoded; `subject` is the
    // program text when the caller gave it.
    bool run(std::string_view pattern, std::optional<std::string> subject, std::u16string units,
             const RunOptions& options);

    // Both empty before the first create and after a failed one.
    std::shared_ptr<const CompiledPattern> regExp_;
    std::shared_ptr<const MatchSet> matches_;  // holds the searched text as well
    std::string patternText_;
    RegexFailure failure_;
    std::shared_ptr<RegexMemory> memory_;  // what each create compiles and runs in
    RunControl control_;
};
