// The parts of an address that net/ reads itself: scheme, host and port.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "net/address_parts.h"

namespace {

TEST(AddressPartsTest, SchemeIsLowerCasedAndEmptyWithoutOne) {
    EXPECT_EQ(schemeOf("HTTP://127.0.0.1/"), "http");
    EXPECT_EQ(schemeOf("https://example.org"), "https");
    EXPECT_EQ(schemeOf("ftp://example.org/x"), "ftp");
    EXPECT_EQ(schemeOf("127.0.0.1:8765/s/x"), "");
    EXPECT_EQ(schemeOf(""), "");
    EXPECT_TRUE(isWebScheme("http"));
    EXPECT_TRUE(isWebScheme("https"));
    EXPECT_FALSE(isWebScheme("ftp"));
    EXPECT_FALSE(isWebScheme(""));
}

TEST(AddressPartsTest, AuthorityIsHostAndPortAsWritten) {
    struct Case {
        const char* url;
        std::optional<std::pair<std::string, std::string>> want;  // host, port
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/s/x", {{"127.0.0.1", "8765"}}},
        {"http://Example.ORG/s/x", {{"Example.ORG", ""}}},
        {"https://user:secret@example.org:8443?q", {{"example.org", "8443"}}},
        {"http://a@b@example.org#f", {{"example.org", ""}}},
        {"http://[::1]:80/", {{"[::1]", "80"}}},
        {"http://[::1]/", {{"[::1]", ""}}},
        {"http://[::1]x/", {{"[::1]x", ""}}},
        {"http://a:b:c/", {{"a", "b:c"}}},
        {"127.0.0.1:8765/s/x", {{"127.0.0.1", "8765"}}},
        {"http://", std::nullopt},
        {"http:///s/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<Authority> authority = authorityOf(c.url);
        ASSERT_EQ(authority.has_value(), c.want.has_value());
        if (!authority) continue;
        EXPECT_EQ(authority->host, c.want->first);
        EXPECT_EQ(authority->port, c.want->second);
    }
}

TEST(AddressPartsTest, HostAndPortTakesThePortFromTheScheme) {
    struct Case {
        const char* url;
        const char* want;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/s/x", "127.0.0.1:8765"},
        {"http://no-such-host.invalid/s/x", "no-such-host.invalid:80"},
        {"https://user@no-such-host.invalid?q", "no-such-host.invalid:443"},
        {"HTTP://[::1]:8765#f", "[::1]:8765"},
        {"ftp://example.org/x", "example.org"},
        {"127.0.0.1:8765/s/x", ""},
        {"no such address", ""},
        {"http://", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(hostAndPort(c.url), c.want);
    }
}

// A proxy is named in messages, and its credentials never are.
TEST(AddressPartsTest, ProxyHostAndPortLeavesTheCredentialsOut) {
    struct Case {
        const char* proxy;
        const char* want;
    };
    const Case cases[] = {
        {"http://127.0.0.1:3128", "127.0.0.1:3128"},
        {"http://user:secret@proxy.example.org:3128/", "proxy.example.org:3128"},
        {"user:secret@proxy.example.org:8080", "proxy.example.org:8080"},
        {"http://user:se/cr@et@proxy.example.org:3128", "proxy.example.org:3128"},
        {"http://user:p@ss@[::1]:3128", "[::1]:3128"},
        {"proxy.example.org", "proxy.example.org:1080"},
        {"https://proxy.example.org", "proxy.example.org:443"},
        {"socks5h://user:secret@proxy.example.org", "proxy.example.org:1080"},
        {"http://user:secret@", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy);
        EXPECT_EQ(proxyHostAndPort(c.proxy), c.want);
    }
}

}  // namespace
