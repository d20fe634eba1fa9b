// One regular expression run over one text, with match and group queries.
//
// Texts in and out are program text. The engine is PCRE2's 16-bit library;
// patterns are read with the rules of the classic engine
// (pattern_translator.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct CompiledPattern;  // immutable, shared between copies
struct MatchSet;         // immutable result of one run, shared between copies

enum class RegexFailureKind {
    none,
    patternRejected,  // by the classic engine's rules or by PCRE2
    outOfMemory,      // compiling or running; never told as a rejected pattern
    engineError,      // any other error PCRE2 returned while running
    cancelled,        // cancelRegexRuns ended the run (regex/pcre2_pattern.h)
};

// How a create ended when it did not produce a match collection.
struct RegexFailure {
    RegexFailureKind kind = RegexFailureKind::none;
    // PCRE2's own message (pcre2_get_error_message), or the translation's
    // where it rejected the pattern, in PCRE2's words for the same error where
    // PCRE2 has one. ASCII; empty for none.
    std::string words;
    // Rejected patterns only: where the error was found, as a 0-based byte
    // offset in the pattern as the caller gave it (program text, before quote
    // tokens are expanded). That is the offending character (a quantifier with
    // nothing to repeat, an unmatched ")", the start of a reversed range), or
    // the place just past what was read when the error showed: the end of a
    // number too big, the pattern's end for something left open (a group, a
    // class, a trailing backslash). A place inside a character or escape that
    // the translation rewrote counts as that character's start, a quote written
    // for a token as the token's. Nothing when PCRE2 names a place in the text
    // regex/ adds around the pattern, and for every other kind.
    std::optional<std::size_t> offset;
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

private:
    // Both empty before the first create and after a failed one.
    std::shared_ptr<const CompiledPattern> regExp_;
    std::shared_ptr<const MatchSet> matches_;  // holds the searched text as well
    std::string patternText_;
    RegexFailure failure_;
};
