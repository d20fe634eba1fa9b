// ASCII's letters, digits and letter case, for the parts of addresses, links
// and patterns that their grammars define in ASCII only: schemes, hosts,
// methods, escapes. Unlike <cctype> these never depend on the locale.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Function objects rather than functions, so that algorithms take them as they
// are, for any character type (char, char16_t, char32_t).
inline constexpr auto isAsciiDigit = [](auto c) { return c >= '0' && c <= '9'; };

inline constexpr auto isAsciiLetter = [](auto c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
};

// The value of a hexadecimal digit, or -1 for any other character.
inline constexpr auto asciiHexValue = [](auto c) -> int {
    if (isAsciiDigit(c)) return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
    return -1;
};

inline constexpr auto isAsciiHexDigit = [](auto c) { return asciiHexValue(c) >= 0; };

inline char asciiLowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with its ASCII capitals in lower case; every other byte as it is.
inline std::string asciiLowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return asciiLowered(c); });
    return lower;
}

// Whether `text` is `lowerCase` in any letter case.
inline bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                      [](char a, char b) { return asciiLowered(a) == b; });
}
