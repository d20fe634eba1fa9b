// Character references undone in one pass, and the characters a link must not carry.
#include <gtest/gtest.h>

#include <string>

#include "text/link_text.h"
#include "text/unicode.h"

namespace {

using namespace std::string_literals;

struct DecodeCase {
    std::string written;
    std::string meant;
};

TEST(CharacterReferences, DecodeInOnePass) {
    const DecodeCase cases[] = {
        {"a&amp;b&lt;c&gt;d&quot;e&#39;f", "a&b<c>d\"e'f"},
        {"&#65;&#x42;&#X43;&#0000000068;&#x000045;", "ABCDE"},
        {"&#x4e2d;&#25991;&#x1F600;&#1114111;", "中文😀\U0010FFFF"},
        // Decoded once: what a reference gives is not read again.
        {"&amp;amp;&amp;#65;", "&amp;&#65;"},
        // No scalar value: stays as written.
        {"&#0;&#x0;&#xD800;&#57343;&#x110000;&#1114112;",
         "&#0;&#x0;&#xD800;&#57343;&#x110000;&#1114112;"},
        {"&#99999999999999999999999;", "&#99999999999999999999999;"},
        // Not a reference this decoder knows, or not finished.
        {"&apos;&nbsp;&AMP;&Amp;&amp", "&apos;&nbsp;&AMP;&Amp;&amp"},
        {"&#;&#x;&#xG1;&#-1;&#+1;&# 65;&#65 ;", "&#;&#x;&#xG1;&#-1;&#+1;&# 65;&#65 ;"},
        {"&", "&"},
        {"&&amp;", "&&"},
        {"a&b=c&amp;d", "a&b=c&d"},
        // Only the reference is touched; every other byte passes as it is.
        {"\xFF&amp;\xC0", "\xFF&\xC0"},
        {"", ""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(decodeCharacterReferences(c.written), c.meant);
    }
}

// A text of nothing but '&' and letters stays linear: each '&' looks only as
// far as its own body.
TEST(CharacterReferences, ManyAmpersandsWithoutSemicolons) {
    std::string written;
    for (int i = 0; i < 200'000; ++i) written += "&ab";
    EXPECT_EQ(decodeCharacterReferences(written), written);
}

TEST(UnsafeCharacters, ControlsAndBidirectionalMarks) {
    const char32_t unsafe[] = {0x00, 0x09,   0x0A,   0x1B,   0x1F,   0x7F,   0x80,   0x85,
                               0x9F, 0x061C, 0x200E, 0x200F, 0x202A, 0x202E, 0x2066, 0x2069};
    const char32_t safe[] = {0x20,   0x7E,   0xA0,   0x061B, 0x061D, 0x200D, 0x2010,
                             0x2029, 0x202F, 0x2065, 0x206A, 0xFEFF, 0xFFFD, 0x10FFFF};
    for (char32_t cp : unsafe) EXPECT_TRUE(isUnsafeCharacter(cp)) << std::hex << unsigned(cp);
    for (char32_t cp : safe) EXPECT_FALSE(isUnsafeCharacter(cp)) << std::hex << unsigned(cp);
}

TEST(UnsafeCharacters, LeftOutOfATextByteForByte) {
    const DecodeCase cases[] = {
        {"a\x1b[1mb\x07\x7F", "a[1mb"},
        {"\u202Eexe.txt\u2066\u0085x\u00A0", "exe.txtx\u00A0"},
        // Invalid sequences become U+FFFD: the pieces of one around a removed
        // character would otherwise join into U+202E.
        {"\xC2\x85\xC2\xFF\xE2\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xE2\x00\x80\xAE"s, "\uFFFD\uFFFD\uFFFD"},
        {"老炮儿", "老炮儿"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(withoutUnsafeCharacters(c.written), c.meant);
        EXPECT_TRUE(holdsUnsafeCharacter(c.written) || c.written == c.meant);
    }
}

// The scheme of an address or link, as RFC 3986 writes it: a letter, then
// letters, digits, '+', '-' or '.', before the first ':'.
TEST(SchemeOf, ReadsTheSchemeInLowerCase) {
    struct Case {
        std::string_view address;
        std::string_view scheme;
    };
    const Case cases[] = {
        {"http://example.org", "http"},
        {"HTTPS://example.org", "https"},
        {"magnet:?xt=urn:btih:abc", "magnet"},
        {"Thunder://QUFodHRw", "thunder"},
        {"svn+ssh://host/x", "svn+ssh"},
        {"a1.b-c:rest", "a1.b-c"},
        {"127.0.0.1:8765/s/x", ""},  // starts with a digit: a host, not a scheme
        {"localhost:8765", "localhost"},
        {"/etc/passwd", ""},
        {":http", ""},
        {"ht tp://x", ""},
        {"页面:x", ""},
        {"no colon", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(schemeOf(c.address), c.scheme) << c.address;
}

// One IPv6 rule for every reader: a bracketed host ends at its ']', and only a
// ':' right after it starts the port; any other host ends at its first ':'.
TEST(SplitAuthority, OneRuleForHostAndPort) {
    struct Case {
        std::string_view authority;
        std::string_view host;
        std::string_view port;
        bool hasPort;
    };
    const Case cases[] = {
        {"example.org", "example.org", "", false},
        {"example.org:8080", "example.org", "8080", true},
        {"127.0.0.1:", "127.0.0.1", "", true},
        {"[::1]", "[::1]", "", false},
        {"[::1]:8765", "[::1]", "8765", true},
        {"[::ffff:192.0.2.1]:80", "[::ffff:192.0.2.1]", "80", true},
        {"[::1]:", "[::1]", "", true},
        {"[::1]x", "[::1]x", "", false},  // no ':' after the ']': all host, no address
        {"[::1]x:80", "[::1]x:80", "", false},
        {"[::1", "[::1", "", false},  // never closed
        {"a:b:c", "a", "b:c", true},  // an unbracketed host ends at its first ':'
        {":80", "", "80", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authority);
        const AuthorityParts parts = splitAuthority(c.authority);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.hasPort, c.hasPort);
    }
}

}  // namespace

namespace {

TEST(QuotedForMessage, KeepsTheFirstCharactersAndTellsTheLength) {
    EXPECT_EQ(quotedForMessage("short"), "short");
    EXPECT_EQ(quotedForMessage(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(quotedForMessage(std::string(201, 'x')),
              std::string(200, 'x') + "... (201 bytes in all)");
    // Characters, not bytes: a three-byte character is not cut in half.
    EXPECT_EQ(quotedForMessage("中文字", 2), "中文... (9 bytes in all)");
    EXPECT_EQ(quotedForMessage("", 0), "");
    // The window's messages note the length in Chinese.
    EXPECT_EQ(quotedForMessage("中文字", 2, MessageLanguage::chinese), "中文…（共 9 字节）");
    EXPECT_EQ(quotedForMessage("中文", 2, MessageLanguage::chinese), "中文");
}

}  // namespace
