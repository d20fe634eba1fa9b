// GB18030, the code page: its byte structure, its conversions, and the C
// library's converter that has the last word on what each code means.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

struct IconvCloser {
    void operator()(iconv_t handle) const noexcept { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// A converter from `fromCode` to `toCode`; empty when iconv has none.
inline IconvHandle openIconv(const char* toCode, const char* fromCode) {
    iconv_t handle = iconv_open(toCode, fromCode);
    if (handle == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return IconvHandle(handle);
}

// Length in bytes of the character that starts at `s[0]`, judged by the byte
// structure alone (1, 2 or 4); 1 for a byte that starts no valid sequence or a
// sequence cut short by the end of the text (`remaining` bytes are left).
inline size_t gb18030CharLength(const unsigned char* s, size_t remaining) {
    const auto inRange = [](unsigned char b, unsigned char low, unsigned char high) {
        return b >= low && b <= high;
    };
    if (remaining < 2 || !inRange(s[0], 0x81, 0xFE)) return 1;
    if (inRange(s[1], 0x40, 0x7E) || inRange(s[1], 0x80, 0xFE)) return 2;
    if (remaining >= 4 && inRange(s[1], 0x30, 0x39) && inRange(s[2], 0x81, 0xFE) &&
        inRange(s[3], 0x30, 0x39)) {
        return 4;
    }
    return 1;
}

// Appends the UTF-16 form of GB18030 bytes; every undecodable byte becomes U+FFFD.
void appendGb18030AsUtf16(std::string_view gb18030, std::u16string& out);

// Appends the GB18030 form of UTF-8 text in one pass; invalid UTF-8 decodes to
// U+FFFD per maximal invalid subpart, as in appendUtf8AsUtf16.
void appendUtf8AsGb18030(std::string_view utf8, std::string& out);

// Appends the UTF-16 form of what appendUtf8AsGb18030 would write, in one
// pass: the characters of `utf8`, each that GB18030 has no code for as '?'.
void appendUtf8AsGb18030Units(std::string_view utf8, std::u16string& out);

// Appends the GB18030 form of UTF-16 text; a unit it cannot hold becomes '?'.
void appendUtf16AsGb18030(std::u16string_view utf16, std::string& out);
