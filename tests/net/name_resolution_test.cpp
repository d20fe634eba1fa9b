// Names a test gives answers for: a name given an address reaches it without a
// resolver, and a name given as not found fails as libcurl fails a name that
// its resolver does not know, as a site's, a redirect's or a proxy's name.
// "localhost", which every resolver knows, shows that the answer is the
// test's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "http_server.h"
#include "net/fetch_url.h"
#include "net/name_resolution.h"
#include "net_test_support.h"
#include "raw_server.h"

namespace {

using ::testing::HasSubstr;

TEST(NameResolutionRuleTest, NotFoundNamesMatchInAnyCaseWithOrWithoutAFinalDot) {
    const NameResolution resolution{{}, {"localhost", "No-Such-Host.invalid."}};
    struct Case {
        const char* host;
        bool notFound;
    };
    const Case cases[] = {
        {"localhost", true},
        {"LOCALHOST", true},
        {"localhost.", true},
        {"no-such-host.invalid", true},
        {"NO-SUCH-HOST.INVALID.", true},
        {"sub.localhost", false},
        {"localhost.example.org", false},
        {"localhos", false},
        {"127.0.0.1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(resolvesToNothing(resolution, c.host), c.notFound);
    }
    EXPECT_FALSE(resolvesToNothing(NameResolution{}, "localhost"));
}

class NameResolutionTest : public NetTest {
protected:
    std::string port() const { return std::to_string(site.port()); }

    HttpServer site{[this](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("page", "text/plain");
        });
        s.Get("/to-localhost", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("http://localhost:" + port() + "/");
        });
    }};
};

TEST_F(NameResolutionTest, NameGivenAnAddressReachesIt) {
    setNameResolution({.addresses = {"site.test:" + port() + ":127.0.0.1"}});
    EXPECT_EQ(fetchUrl("http://site.test:" + port() + "/"), "page");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
    EXPECT_EQ(lastFetchOutcome().host, "site.test:" + port());
}

TEST_F(NameResolutionTest, NameNotFoundFailsAsAnUnknownName) {
    const std::string url = "http://localhost:" + port() + "/";
    setNameResolution({.notFound = {"localhost"}});
    EXPECT_EQ(fetchUrl(url), "");
    const FetchOutcome outcome = lastFetchOutcome();
    EXPECT_EQ(outcome.failure, FetchFailure::hostNotFound);
    EXPECT_THAT(outcome.message, HasSubstr("localhost"));
    EXPECT_EQ(outcome.host, "localhost:" + port());
    // Other names and addresses are answered as ever.
    EXPECT_EQ(fetchUrl("http://127.0.0.1:" + port() + "/"), "page");
    // Without the answer, the name is this machine's again.
    setNameResolution({});
    EXPECT_EQ(fetchUrl(url), "page");
}

TEST_F(NameResolutionTest, RedirectToANameNotFoundFails) {
    const std::string url = "http://127.0.0.1:" + port() + "/to-localhost";
    EXPECT_EQ(fetchUrl(url), "page");
    setNameResolution({.notFound = {"localhost"}});
    EXPECT_EQ(fetchUrl(url), "");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::hostNotFound);
}

TEST_F(NameResolutionTest, ChangedAnswerHoldsForTheNextRequest) {
    const std::string url = "http://site.test:" + port() + "/";
    setNameResolution({.addresses = {"site.test:" + port() + ":127.0.0.1"}});
    EXPECT_EQ(fetchUrl(url), "page");
    // Not from what libcurl kept of the last answer.
    setNameResolution({.notFound = {"site.test"}});
    EXPECT_EQ(fetchUrl(url), "");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::hostNotFound);
}

TEST_F(NameResolutionTest, ProxyNameNotFoundIsTheProxysFailure) {
    RawServer proxy{[](RawConnection& c) {
        if (!c.readRequest().empty()) c.send(rawResponse("200 OK", "", "via proxy"));
    }};
    setenv("http_proxy", ("http://localhost:" + std::to_string(proxy.port())).c_str(), 1);
    setNameResolution({.notFound = {"localhost"}});
    EXPECT_EQ(fetchUrl("http://site.test/s/x"), "");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::proxyFailed);
    EXPECT_THAT(lastFetchOutcome().message, HasSubstr("localhost"));
    EXPECT_EQ(proxy.connections(), 0);
    // The site's name is the proxy's to look up, so a name not found here
    // does not stop a request through a proxy that is found.
    setNameResolution({.notFound = {"site.test"}});
    EXPECT_EQ(fetchUrl("http://site.test/s/x"), "via proxy");
    EXPECT_EQ(proxy.connections(), 1);
}

}  // namespace
