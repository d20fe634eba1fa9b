// ASCII's letters, digits and letter case, for the parts of addresses and
// links that protocols define in ASCII only: schemes, hosts, methods. Unlike
// <cctype> these never depend on the locale.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isAsciiHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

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
