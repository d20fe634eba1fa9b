/*
 * Checks parseSiteAddress, which either returns the scheme and authority of a typed site address,
 * or returns nothing and fills in a reason. Also checks setSearchSite, which makes the address
 * builders use a parsed site. Only http or https is accepted, with a host, an optional port and at
 * most one trailing slash. The scheme is lowercased while the authority keeps its case. Each
 * refusal's reason names its fault, holds no control bytes and quotes a long host cut short.
 */
#include <gtest/gtest.h>

#include <string>

#include "build_config.h"
#include "search/search_address.h"

namespace {

struct Good {
    std::string in;
    std::string scheme;
    std::string authority;
};

TEST(ParseSiteAddress, AcceptsSchemeAndAuthority) {
    const Good cases[] = {
        {"http://example.org", "http", "example.org"},
        {"https://example.org/", "https", "example.org"},
        {"HTTPS://Example.ORG", "https", "Example.ORG"},
        {"hTtP://a", "http", "a"},
        {"http://a-b.c9.example:1", "http", "a-b.c9.example:1"},
        {"http://127.0.0.1:8765/", "http", "127.0.0.1:8765"},
        {"http://0.0.0.0", "http", "0.0.0.0"},
        {"http://255.255.255.255:65535", "http", "255.255.255.255:65535"},
        {"http://h:80", "http", "h:80"},
        {"http://[::1]", "http", "[::1]"},
        {"http://[::1]:8080/", "http", "[::1]:8080"},
        {"https://[2001:DB8::a:1]:443", "https", "[2001:DB8::a:1]:443"},
        {"http://[1:2:3:4:5:6:7:8]", "http", "[1:2:3:4:5:6:7:8]"},
        {"http://[::ffff:192.0.2.1]", "http", "[::ffff:192.0.2.1]"},
        {"http://[1:2:3:4:5:6:1.2.3.4]", "http", "[1:2:3:4:5:6:1.2.3.4]"},
        {"http://[::]", "http", "[::]"},
        {"http://x1.123abc", "http", "x1.123abc"},
        {"http://" + std::string(63, 'a') + ".org", "http", std::string(63, 'a') + ".org"},
    };
    for (const auto& c : cases) {
        std::string reason;
        const auto site = parseSiteAddress(c.in, reason);
        ASSERT_TRUE(site) << c.in << ": " << reason;
        EXPECT_EQ(site->scheme, c.scheme) << c.in;
        EXPECT_EQ(site->authority, c.authority) << c.in;
    }
}

struct Bad {
    std::string in;
    std::string reasonHas;  // a word of the reason, so the refusal is for this fault
};

TEST(ParseSiteAddress, RefusesAnythingElse) {
    const Bad cases[] = {
        {"", "http:// or https://"},
        {"example.org", "http:// or https://"},
        {"ftp://example.org", "http:// or https://"},
        {"http:/example.org", "http:// or https://"},
        {"://example.org", "http:// or https://"},
        {"http://", "no host"},
        {"http:///", "no host"},
        {"http://:80", "no host"},
        {"http://h:0", "port"},
        {"http://h:65536", "port"},
        {"http://h:080", "port"},
        {"http://h:", "port"},
        {"http://h:8a", "port"},
        {"http://h:-1", "port"},
        {"http://h:123456", "port"},
        {"http://h:1:2", "port"},
        {"http://h//", "path"},
        {"http://h/s/", "path"},
        {"http://h/x", "path"},
        {"http://h?q=1", "query"},
        {"http://h/?", "query"},
        {"http://h#top", "fragment"},
        {"http://user@h", "user info"},
        {"http://user:pw@h:80", "user info"},
        {"http://h x", "space"},
        {" http://h", "space"},
        {"http://h\t", "control"},
        {std::string("http://h\0", 9), "control"},
        {"http://h\x1b[31m", "control"},
        {"http://h\x7f", "control"},
        {"http://\xe4\xb8\xad.cn", "non-ASCII"},
        {"http://-h.org", "host name"},
        {"http://h-.org", "host name"},
        {"http://a..b", "host name"},
        {"http://example.org.", "host name"},
        {"http://under_score.org", "host name"},
        {"http://a%20b", "host name"},
        {"http://" + std::string(64, 'a') + ".org", "host name"},
        {"http://256.0.0.1", "IPv4"},
        {"http://1.2.3", "IPv4"},
        {"http://1.2.3.4.5", "IPv4"},
        {"http://010.0.0.1", "IPv4"},
        {"http://0x7f.0.0.1", "IPv4"},
        {"http://2130706433", "IPv4"},
        {"http://[::1", "IPv6"},
        {"http://[]", "IPv6"},
        {"http://[1:2:3:4:5:6:7:8:9]", "IPv6"},
        {"http://[1:2:3:4:5:6:7]", "IPv6"},
        {"http://[1::2::3]", "IPv6"},
        {"http://[:::1]", "IPv6"},
        {"http://[12345::1]", "IPv6"},
        {"http://[::g]", "IPv6"},
        {"http://[1.2.3.4::]", "IPv6"},
        {"http://[fe80::1%25eth0]", "IPv6"},
        {"http://[::1]x", "IPv6"},
        {"http://[::1]:", "port"},
        {"http://[::1]:0", "port"},
        {"http://::1", "no host"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(parseSiteAddress(c.in, reason)) << c.in;
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.in << ": " << reason;
    }
}

// A reason may reach a terminal, so it never carries the control bytes it refuses.
TEST(ParseSiteAddress, ReasonHoldsNoControlBytes) {
    // The inputs are an escape sequence after the host, one inside brackets, and a lone 0x9B byte
    // with no scheme.
    for (const std::string in : {"http://h\x1b]0;x\x07", "http://[\x1b]",
                                 "\x9b"
                                 "31m"}) {
        std::string reason;
        EXPECT_FALSE(parseSiteAddress(in, reason));
        for (char c : reason) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << reason;
    }
}

// The built-in host must pass the same rules as a typed site, and its authority must come back
// unchanged.
TEST(ParseSiteAddress, BuildValueIsAValidSite) {
    std::string reason;
    const auto site = parseSiteAddress(std::string("http://") + buildConfig::searchHost, reason);
    ASSERT_TRUE(site) << reason;
    EXPECT_EQ(site->authority, buildConfig::searchHost);
}

// The addresses follow the site's scheme and authority.
TEST(SetSearchSite, AddressesUseTheNamedSite) {
    // searchScheme and searchHost are globals. They are saved here and restored by hand at the
    // end, so later tests see the build site again.
    const std::string savedScheme = searchScheme;
    const std::string savedHost = searchHost;
    std::string reason;
    setSearchSite(*parseSiteAddress("HTTPS://Example.ORG:8443/", reason));
    EXPECT_EQ(searchBase(), "https://Example.ORG:8443/s/");
    EXPECT_EQ(pageAddress("a%20b", 2), "https://Example.ORG:8443/s/a%20b/2");
    // The brackets stay in the authority, which puts the IPv6 host into the address in the form a
    // URL needs.
    setSearchSite(*parseSiteAddress("http://[::1]", reason));
    EXPECT_EQ(firstPageAddress("x"), "http://[::1]/s/x");
    searchScheme = savedScheme;
    searchHost = savedHost;
}

}  // namespace

namespace {

// A bad host is quoted in the reason at most 200 characters long.
TEST(ParseSiteAddress, ABadHostIsQuotedShort) {
    // Three oversize hosts, each failing a different rule: a name ending in a hyphen, a dotted
    // address with an overlong part, and a bracketed run of colons.
    for (const std::string& host : {std::string(60'000, 'a') + "-", "1." + std::string(5'000, '2'),
                                    "[" + std::string(999, ':') + "]"}) {
        std::string reason;
        EXPECT_FALSE(parseSiteAddress("https://" + host, reason));
        // The reason starts with the first 200 bytes of the host, then "... (N bytes in all)". A
        // 60,001-byte host therefore yields a reason of only about 230 bytes.
        EXPECT_TRUE(reason.starts_with(host.substr(0, 200) + "... (" + std::to_string(host.size()) +
                                       " bytes in all) is not"))
            << reason.substr(0, 300);
        EXPECT_LT(reason.size(), 300u);
    }
    // A short host is quoted whole, with no byte count.
    std::string reason;
    EXPECT_FALSE(parseSiteAddress("https://exa_mple.org", reason));
    EXPECT_EQ(reason, "exa_mple.org is not a valid host name");
}

}  // namespace
