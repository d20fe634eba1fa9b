// Names and links pass through program text on their way from the page to
// the list and back out: every character must survive the trip but the few
// private-use ones the code page has no place for.
#include <gtest/gtest.h>

#include <string>

#include "text/codepage.h"

namespace {

std::string utf8Of(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

TEST(ProgramTextRoundTrip, EveryCharacterOutsideThePrivateUseAreaComesBackUnchanged) {
    // All scalar values a plane at a time; one lossy character would change
    // the plane's text.
    for (char32_t plane = 0; plane <= 0x10; ++plane) {
        std::string all;
        for (char32_t cp = plane << 16; cp <= ((plane << 16) | 0xFFFF); ++cp) {
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xE000 && cp <= 0xF8FF))
                continue;
            all += utf8Of(cp);
        }
        EXPECT_EQ(gbkToUtf8(utf8ToGbk(all)), all) << "plane " << static_cast<unsigned>(plane);
    }
}

}  // namespace
