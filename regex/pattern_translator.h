// Reads a pattern written for the classic engine and writes the PCRE2 pattern
// that means the same under the compile options of pcre2_pattern.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TranslatedPattern {
    std::u16string pcre2;
    uint32_t groupCount = 0;  // capturing groups, numbered by their opening parenthesis
};

// Nothing when the pattern uses syntax that the classic engine rejects but
// PCRE2 would take as one of its extensions: (?<...>, (?i), (*VERB), possessive
// or doubled quantifiers. Errors that both engines see are rejected here where
// the translation meets them (a trailing backslash, an unterminated class, a
// reversed range or count, a quantifier with nothing to repeat) and by PCRE2
// otherwise (an unbalanced parenthesis).
std::optional<TranslatedPattern> translatePattern(std::u16string_view pattern);

// Number of capturing groups: every "(" outside a class that is not escaped and
// not followed by "?".
uint32_t countCapturingGroups(std::u16string_view pattern);

// The "#引号" token writes a double quote inside a pattern that is itself
// written between double quotes. Returns `pattern` (program text) with every
// token replaced by one '"'. The scan goes one character at a time, so the
// token is only found where a character begins.
std::string expandQuoteTokens(std::string_view pattern);
