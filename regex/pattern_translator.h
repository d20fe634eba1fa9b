// Reads a pattern written for the classic engine and writes the PCRE2 pattern
// that means the same under the compile options of pcre2_pattern.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TranslatedPattern {
    std::u16string pcre2;
    uint32_t groupCount = 0;  // capturing groups, numbered by their opening parenthesis
    // For each unit of pcre2, and for its end, the offset in the classic
    // pattern of the item it was written for; a unit of an item written as it
    // was read maps to its own place in that item. This carries the place of a
    // PCRE2 error back to the pattern its writer knows.
    std::vector<size_t> sourceOffsets;
};

// Why and where a pattern was rejected, in PCRE2's words where PCRE2 knows the
// same error, so that the message does not depend on which of the two found it.
struct PatternRejection {
    std::string words;  // ASCII
    // UTF-16 offset in the pattern: the offending character (a quantifier with
    // nothing to repeat, the "(?" form's letter, the start of a reversed range
    // or count), or the pattern's end for something left open (a class, a
    // trailing backslash).
    size_t offset = 0;
};

// A rejection when the pattern uses syntax that the classic engine rejects but
// PCRE2 would take as one of its extensions: (?<...>, (?i), (*VERB), possessive
// or doubled quantifiers. Errors that both engines see are rejected here where
// the translation meets them (a trailing backslash, an unterminated class, a
// reversed range or count, a quantifier with nothing to repeat) and by PCRE2
// otherwise (an unbalanced parenthesis).
std::variant<TranslatedPattern, PatternRejection> translatePattern(std::u16string_view pattern);

// Number of capturing groups: every "(" outside a class that is not escaped and
// not followed by "?".
uint32_t countCapturingGroups(std::u16string_view pattern);

// The "#引号" token writes a double quote inside a pattern that is itself
// written between double quotes. Returns `pattern` (program text) with every
// token replaced by one '"'. The scan goes one character at a time, so the
// token is only found where a character begins.
std::string expandQuoteTokens(std::string_view pattern);

// The byte offset in `pattern` of the character at `expandedOffset` in
// expandQuoteTokens(pattern); a quote written for a token maps to the token.
size_t offsetBeforeQuoteExpansion(std::string_view pattern, size_t expandedOffset);
