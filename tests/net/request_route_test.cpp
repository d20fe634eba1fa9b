// The route of a request, decided by net/ alone: which proxy variable names
// the proxy for an address, which hosts go direct, and how the variables are
// read from the environment.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "net/request_route.h"
#include "net_test_support.h"

namespace {

// The one rule that routes a request and tells a proxy's failure from a site's.
TEST(ProxyRouteTest, OnlyThisMachineAndTheNoProxyHostsGoDirect) {
    // One expectation for goesDirect: a host as written in a URL, IPv6 in brackets, with a
    // no_proxy value that may be empty.
    struct Case {
        const char* host;
        const char* noProxy;
        bool direct;
    };
    const Case cases[] = {
        // This machine's addresses, in the forms an address may take.
        {"127.0.0.1", "", true},
        {"127.255.255.254", "", true},
        {"127.1", "", true},
        {"0x7f.0.0.1", "", true},
        {"0.0.0.0", "", true},
        {"localhost", "", true},
        {"LOCALHOST", "", true},
        {"[::1]", "", true},
        {"[0:0:0:0:0:0:0:1]", "", true},
        {"[::]", "", true},
        {"[::ffff:127.0.0.1]", "", true},
        {"[::FFFF:7f00:1]", "", true},
        {"[::ffff:127.9.8.7]", "", true},
        // Names and other addresses.
        {"127.example.org", "", false},
        {"127.0.0.1.example.org", "", false},
        {"localhost.example.org", "", false},
        {"127.0.0.1 ", "", false},
        {"128.0.0.1", "", false},
        {"0.0.0.1", "", false},
        {"[::2]", "", false},
        {"[::127.0.0.1]", "", false},
        {"[::ffff:128.0.0.1]", "", false},
        {"[::ffff:0.0.0.0]", "", false},
        {"search.example.org", "", false},
        // no_proxy: names and the names under them, address ranges, "*".
        {"search.example.org", "example.org", true},
        {"example.org", "example.org", true},
        {"Search.Example.ORG.", "example.org", true},
        {"search.example.org", ".example.org", true},
        {"search.example.org", "other.net, example.org", true},
        {"search.example.org", "other.net example.org", true},
        {"badexample.org", "example.org", false},
        {"example.org", "search.example.org", false},
        {"search.example.org", "*", true},
        {"search.example.org", "*.example.org", false},
        {"10.1.2.3", "10.0.0.0/8", true},
        {"11.1.2.3", "10.0.0.0/8", false},
        {"10.1.2.3", "10.1.2.3", true},
        {"10.1.2.4", "10.1.2.3", false},
        {"10.1.2.3", "10.1.2.3/0", true},
        {"10.1.2.3", "10.1.2.3/33", false},
        {"[fd00::5]", "fd00::/8", true},
        {"[fd00::5]", "[fd00::5]", true},
        {"[fe00::5]", "fd00::/8", false},
        {"10.1.2.3", "example.org", false},
        {"127.example.org", "127.0.0.0/8", false},
    };
    for (const Case& c : cases) {
        // Both strings are quoted so a failing case with a trailing space or an empty no_proxy
        // shows plainly in the message.
        SCOPED_TRACE(::testing::Message() << "'" << c.host << "' with '" << c.noProxy << "'");
        EXPECT_EQ(goesDirect(c.host, c.noProxy), c.direct);
    }
}

TEST(ProxyRouteTest, EachSchemeTakesItsVariableThenTheCommonOne) {
    // The fields are given in the order http, https, all, noProxy, the same names the later test
    // reads back.
    const ProxyVariables every{"http-proxy:1", "https-proxy:2", "all-proxy:3", ""};
    const ProxyVariables commonOnly{"", "", "all-proxy:3", ""};
    const ProxyVariables httpOnly{"http-proxy:1", "", "", ""};
    struct Case {
        const char* url;
        // A reference to one of the three sets above, which outlive the table.
        const ProxyVariables& variables;
        const char* proxy;
    };
    // The scheme is matched without regard to case; a URL with no scheme, or one other than http
    // and https, takes only the common variable, and an empty result means no proxy.
    const Case cases[] = {
        {"http://search.example.org/s/x", every, "http-proxy:1"},
        {"HTTP://search.example.org/s/x", every, "http-proxy:1"},
        {"https://search.example.org/s/x", every, "https-proxy:2"},
        {"ftp://search.example.org/x", every, "all-proxy:3"},
        {"search.example.org/s/x", every, "all-proxy:3"},
        {"http://search.example.org/s/x", commonOnly, "all-proxy:3"},
        {"https://search.example.org/s/x", commonOnly, "all-proxy:3"},
        {"https://search.example.org/s/x", httpOnly, ""},
        {"search.example.org/s/x", httpOnly, ""},
        {"http://search.example.org/s/x", ProxyVariables{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(proxyFor(c.url, c.variables), c.proxy);
    }
}

TEST(ProxyRouteTest, HostsThatGoDirectTakeNoProxy) {
    ProxyVariables variables{"http-proxy:1", "https-proxy:2", "all-proxy:3", ""};
    // Loopback hosts go direct even with every proxy set, whether the URL has a port, user info or
    // no scheme at all.
    for (const char* url : {"http://127.0.0.1:8765/s/x", "https://localhost/", "http://[::1]:80/",
                            "127.0.0.1:8765/s/x", "http://user@127.1/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(proxyFor(url, variables), "");
    }
    // With noProxy set on the same variables, the name and the names under it go direct while
    // another domain still takes the http proxy.
    variables.noProxy = "example.org";
    EXPECT_EQ(proxyFor("http://search.example.org/s/x", variables), "");
    EXPECT_EQ(proxyFor("https://example.org/", variables), "");
    EXPECT_EQ(proxyFor("http://example.net/", variables), "http-proxy:1");
}

// The variables are read as libcurl reads them, afresh each time.
TEST(ProxyRouteTest, VariablesAreReadAsLibcurlReadsThem) {
    struct Case {
        const char* what;
        // The environment variables to set, as name and value pairs; want is what
        // readProxyVariables must return after they are set.
        std::vector<std::pair<const char*, const char*>> set;
        ProxyVariables want;
    };
    // Expected: lower-case names win over upper case, an empty lower-case value falls back to the
    // upper-case one, and HTTP_PROXY in upper case is never read.
    const Case cases[] = {
        {"none", {}, {}},
        {"lower case",
         {{"http_proxy", "a"}, {"https_proxy", "b"}, {"all_proxy", "c"}, {"no_proxy", "d"}},
         {"a", "b", "c", "d"}},
        {"upper case, never HTTP_PROXY",
         {{"HTTP_PROXY", "a"}, {"HTTPS_PROXY", "b"}, {"ALL_PROXY", "c"}, {"NO_PROXY", "d"}},
         {"", "b", "c", "d"}},
        {"lower case first",
         {{"https_proxy", "b"},
          {"HTTPS_PROXY", "B"},
          {"all_proxy", "c"},
          {"ALL_PROXY", "C"},
          {"no_proxy", "d"},
          {"NO_PROXY", "D"}},
         {"", "b", "c", "d"}},
        {"an empty lower case one counts as none",
         {{"https_proxy", ""},
          {"HTTPS_PROXY", "B"},
          {"all_proxy", ""},
          {"ALL_PROXY", "C"},
          {"no_proxy", ""},
          {"NO_PROXY", "D"}},
         {"", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from cleared variables, with HTTP_PROXY unset as well, so the result
        // depends only on the pairs it sets.
        clearProxyVariables();
        unsetenv("HTTP_PROXY");
        for (const auto& [name, value] : c.set) setenv(name, value, 1);
        // Called after setenv, so these cases pass only if the variables are read again on each
        // call.
        const ProxyVariables read = readProxyVariables();
        EXPECT_EQ(read.http, c.want.http);
        EXPECT_EQ(read.https, c.want.https);
        EXPECT_EQ(read.all, c.want.all);
        EXPECT_EQ(read.noProxy, c.want.noProxy);
    }
    // Cleared again afterwards, so later tests in the process see none of the last case's
    // variables.
    clearProxyVariables();
    unsetenv("HTTP_PROXY");
}

// A redirect leaves the web schemes never, and reaches this machine only
// from this machine: a public page must not reach into it.
TEST(ProxyRouteTest, RedirectIntoThisMachineFromOutsideIsRefused) {
    using R = RedirectRefusal;
    struct Case {
        const char* from;
        const char* to;
        // The refusal expected for a redirect from the page at from to the address at to.
        RedirectRefusal want;
    };
    // Expected: a redirect within this machine or from it outward passes; one from a public host
    // into any loopback form is intoThisMachine; a name counts as outside even when it begins with
    // 127; any scheme other than http and https is refused as scheme, even in capitals or when it
    // points at this machine.
    const Case cases[] = {
        {"http://127.0.0.1:8765/s/x", "http://127.0.0.1:8080/", R::none},
        {"http://localhost/s/x", "https://[::1]/", R::none},
        {"http://127.0.0.1:8765/s/x", "http://search.example.org/", R::none},
        {"http://search.example.org/s/x", "https://mirror.example.org/s/x", R::none},
        {"http://search.example.org/s/x", "http://127.0.0.1:8765/", R::intoThisMachine},
        {"https://search.example.org/", "http://LOCALHOST:631/", R::intoThisMachine},
        {"http://search.example.org/", "http://127.1/", R::intoThisMachine},
        {"http://search.example.org/", "http://[::ffff:127.0.0.1]/", R::intoThisMachine},
        {"http://search.example.org/", "http://0.0.0.0:22/", R::intoThisMachine},
        // A name is outside, whatever it resolves to.
        {"http://127.example.org/", "http://127.0.0.1/", R::intoThisMachine},
        {"http://search.example.org/", "http://127.example.org/", R::none},
        {"http://127.0.0.1/", "file:///etc/passwd", R::scheme},
        {"http://search.example.org/", "ftp://127.0.0.1/x", R::scheme},
        {"http://search.example.org/", "FTP://mirror.example.org/x", R::scheme},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(redirectRefusal(c.from, c.to), c.want);
    }
}

}  // namespace
