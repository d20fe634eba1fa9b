// Unicode's encoding forms: the building blocks of UTF-8 and UTF-16 that every
// conversion in text/ and the pattern reading in regex/ share, and the
// UTF-8 <-> UTF-16 conversions, written out because iconv cannot replace
// invalid input the way browsers do.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/ascii_runs.h"

// U+FFFD, what a decoder gives for input it cannot read.
inline constexpr char16_t replacementCharacter = 0xFFFD;

inline bool isHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
inline bool isLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
inline bool isSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

inline char32_t combineSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}

// Writes `cp` at `out` as one unit or, beyond the Basic Multilingual Plane, a
// surrogate pair.
inline void putUtf16(char32_t cp, char16_t*& out) {
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
        return;
    }
    cp -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

// Units taken by the character that starts at pos: 2 for a surrogate pair, else 1.
inline size_t unitsOfCharacterAt(std::u16string_view s, size_t pos) {
    return (isHighSurrogate(s[pos]) && pos + 1 < s.size() && isLowSurrogate(s[pos + 1])) ? 2 : 1;
}

// The code point at pos (a surrogate pair counts as one), advancing pos past
// it. A lone surrogate is returned as it is.
inline char32_t readCodePoint(std::u16string_view s, size_t& pos) {
    const size_t units = unitsOfCharacterAt(s, pos);
    pos += units;
    return units == 2 ? combineSurrogates(s[pos - 2], s[pos - 1]) : s[pos - 1];
}

// Appends the UTF-8 form of `cp` (a scalar value).
void appendUtf8(char32_t cp, std::string& out);

// decodeUtf8Sequence for every sequence but the one it reads inline.
size_t decodeUtf8SequenceInFull(const unsigned char* s, size_t i, size_t n, char32_t& cp);

// Decodes the non-ASCII sequence that starts at s[i] into `cp` and returns the
// index after it. A maximal invalid subpart gives U+FFFD; a byte that breaks a
// sequence is not consumed, so it starts the next one.
inline size_t decodeUtf8Sequence(const unsigned char* s, size_t i, size_t n, char32_t& cp) {
    // Read here: three bytes whose lead takes any trail byte, as nearly every
    // Chinese character is; such a sequence is valid whenever its two trail
    // bytes are trail bytes.
    const unsigned char lead = s[i];
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && n - i >= 3 && (s[i + 1] & 0xC0) == 0x80 &&
        (s[i + 2] & 0xC0) == 0x80) {
        cp = (char32_t(lead & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        return i + 3;
    }
    return decodeUtf8SequenceInFull(s, i, n, cp);
}

// Appends the UTF-16 form of `utf8`, each decoded character as `kept` gives
// it back (a character code point in, one out). Every maximal invalid subpart
// (Unicode standard, "U+FFFD substitution of maximal subparts", as the WHATWG
// decoder does it) becomes one U+FFFD, which goes through `kept` too.
template <typename KeptCharacter>
void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out, KeptCharacter kept) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    // Room is made a block at a time: the string fills what it adds with
    // zeros, and a block's zeros are still in the cache when its units
    // overwrite them.
    constexpr size_t blockBytes = size_t{16} << 10;
    size_t written = out.size();
    size_t i = 0;
    while (i < n) {
        const size_t blockEnd = std::min(n, i + blockBytes);
        // A byte never gives more than one unit, and the block's last
        // sequence may run three bytes past its end.
        out.resize(written + (blockEnd - i) + 3);
        char16_t* write = out.data() + written;
        while (i < blockEnd) {
            if (s[i] < 0x80) {
                i = widenAsciiRun(s, i, blockEnd, write);
                continue;
            }
            char32_t cp;
            i = decodeUtf8Sequence(s, i, n, cp);
            putUtf16(kept(cp), write);
        }
        written = static_cast<size_t>(write - out.data());
    }
    out.resize(written);
}

// Appends the UTF-16 form of `utf8`, every character as it is.
void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out);

// Appends the UTF-8 form of `utf16`; a lone surrogate becomes U+FFFD.
void appendUtf16AsUtf8(std::u16string_view utf16, std::string& out);

// A value the user gave, as a message quotes it: its first `characters`
// characters (UTF-8 sequences), and when it is longer, "..." and its length
// in bytes, so that no value can flood a terminal or a message box. The
// window's messages are Chinese, and so is their note of the length.
enum class MessageLanguage { english, chinese };
std::string quotedForMessage(std::string_view utf8, std::size_t characters = 200,
                             MessageLanguage language = MessageLanguage::english);
