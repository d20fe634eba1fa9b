/*
 * Checks how a keyword typed into the search box becomes the path segment of a search address, and
 * how that segment is joined to the site base. encodeKeywordBytes takes program-text bytes,
 * converts them to UTF-8 and percent-escapes the result. If any part of a keyword fails to
 * convert, it gives an empty string. searchBase, firstPageAddress and pageAddress then build the
 * full address from the build's host.
 */
#include <gtest/gtest.h>

#include <string>

#include "build_config.h"
#include "search/search_address.h"
#include "tests/bytes.h"

namespace {

struct Case {
    const char* name;
    std::string keyword;  // program-text bytes as typed into the box
    std::string want;
};

// Bytes from ! to z pass through unchanged, except #, %, / and ?. Every other byte becomes %XX
// with two uppercase hex digits, so a tab (0x09) gives %09. The keyword is read only up to its
// first zero byte.
TEST(EncodeKeywordBytes, WorkedExamplesAndBoundaries) {
    const Case cases[] = {
        {"space is %20", "abc def", "abc%20def"},
        {"one Chinese character", bytes({0xD6, 0xD0}), "%E4%B8%AD"},
        {"default keyword", bytes({0xC0, 0xCF, 0xC5, 0xDA, 0xB6, 0xF9}),
         "%E8%80%81%E7%82%AE%E5%84%BF"},
        {"reserved punctuation goes out as is", "a+b=c&d;e", "a+b=c&d;e"},
        {"'?' escaped, so no query is cut off", "C?", "C%3F"},
        {"'/' escaped, so no segment reads as the page", "2/3", "2%2F3"},
        {"the bytes on either side of '/' and '?' go out as is", ".0/>@?A", ".0%2F>@%3FA"},
        {"braces and tilde escaped", "x{y}~", "x%7By%7D%7E"},
        {"tab gets a leading zero", "\t", "%09"},
        {"empty box", "", ""},
        {"lowest and highest copied bytes", "!z", "!z"},
        {"just outside the copied range", " {", "%20%7B"},
        {"percent sign escaped, so the site does not decode it", "%41", "%2541"},
        {"an escaped slash typed as such stays four bytes", "a%2Fb", "a%252Fb"},
        {"number sign escaped, so no fragment is cut off", "a#b#", "a%23b%23"},
        {"the bytes on either side of '#' go out as is", "\"#$", "\"%23$"},
        {"DEL and a control byte", bytes({0x7F, 0x01}), "%7F%01"},
        {"traditional character, absent from GB2312", bytes({0xB7, 0xB1}), "%E7%B9%81"},
        {"GBK-only character", bytes({0x81, 0x40}), "%E4%B8%82"},
        {"emoji in four-byte form", bytes({0x94, 0x39, 0xFC, 0x36}), "%F0%9F%98%80"},
        {"bytes after a zero byte are not part of the keyword", std::string("ab\0cd", 5), "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeKeywordBytes(c.keyword), c.want) << c.name;
    }
}

// A single bad byte empties the whole result instead of escaping the good part, so "ab" followed
// by a stray 0x80 gives "", not "ab".
TEST(EncodeKeywordBytes, KeywordThatDoesNotConvertIsDroppedWhole) {
    const Case cases[] = {
        {"stray 0x80", "ab" + bytes({0x80}), ""},
        {"0xFF", bytes({0xFF}) + "x", ""},
        {"lead byte left without its second byte", "abc" + bytes({0xD6}), ""},
        {"cut four-byte sequence", bytes({0x94, 0x39, 0xFC}), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeKeywordBytes(c.keyword), c.want) << c.name;
    }
}

TEST(SearchAddress, BaseIsHttpTheBuildHostAndTheSegmentS) {
    EXPECT_EQ(searchBase(), std::string("http://") + buildConfig::searchHost + "/s/");
}

// Page 1 has no number suffix. Later pages add /N after the keyword segment.
TEST(SearchAddress, FirstPageAndPageN) {
    const std::string base = searchBase();
    EXPECT_EQ(firstPageAddress("abc%20def"), base + "abc%20def");
    EXPECT_EQ(pageAddress("abc%20def", 2), base + "abc%20def/2");
    EXPECT_EQ(pageAddress("x", 10), base + "x/10");
}

// An empty keyword gets no special case: the first page is the bare base, and page 3 gives the
// base plus "/3", which puts a double slash after s.
TEST(SearchAddress, EmptyKeywordIsJoinedLikeAnyOther) {
    const std::string base = searchBase();
    EXPECT_EQ(firstPageAddress(""), base);
    EXPECT_EQ(pageAddress("", 3), base + "/3");
}

}  // namespace
