// Why a regular expression gave no match collection: a value beside the
// result, shared by the object (regex_object.h) and the match loop under it
// (match_loop.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

enum class RegexFailureKind {
    none,
    patternRejected,  // by the classic engine's rules or by PCRE2
    outOfMemory,      // compiling or running; never told as a rejected pattern
    engineError,      // any other error PCRE2 returned while running
    cancelled,        // a cancel ended the run (regex/run_control.h)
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
