// Proxies as the environment names them: a site elsewhere is asked through the
// proxy, in the absolute form a proxy reads; this machine's addresses and the
// hosts of no_proxy go direct; a proxy that fails is told as such.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "closed_port.h"
#include "http_server.h"
#include "net/fetch_url.h"
#include "net_test_support.h"
#include "raw_server.h"

namespace {

class ProxyTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The names these tests have libcurl look up exist nowhere; no
        // resolver is asked for them.
        setNameResolution({.notFound = {"search.example.invalid", "proxy.example.invalid"}});
    }

    // Serves what it is asked for as a proxy does, and only an absolute URL.
    RawServer proxy{[](RawConnection& c) {
        const std::string request = c.readRequest();
        const bool absolute = request.starts_with("GET http://");
        c.send(absolute ? rawResponse("200 OK", "", "via proxy")
                        : rawResponse("400 Bad Request", "", "not a proxy request"));
    }};
    HttpServer site{[](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("direct", "text/plain");
        });
    }};

    std::string proxyAddress() const { return "http://127.0.0.1:" + std::to_string(proxy.port()); }
};

TEST_F(ProxyTest, SiteElsewhereIsAskedThroughTheProxy) {
    // Names that only look like this machine's are names all the same.
    const std::string urls[] = {
        "http://search.example.invalid:8080/s/%E4%B8%AD",
        "http://127.example.org/s/x",
        "http://127.0.0.1.example.org/s/x",
        "http://localhost.example.org/s/x",
    };
    std::size_t asked = 0;
    for (const char* variable : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        for (const std::string& url : urls) {
            SCOPED_TRACE(::testing::Message() << variable << " " << url);
            clearProxyVariables();
            setenv(variable, proxyAddress().c_str(), 1);
            EXPECT_EQ(fetchUrl(url), "via proxy");
            EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
            releaseHttpObject();
            const std::vector<std::string> requests = proxy.requests();
            ASSERT_EQ(requests.size(), ++asked);
            EXPECT_TRUE(requests.back().starts_with("GET " + url + " HTTP/1.1\r\n"))
                << requests.back();
        }
    }
}

TEST_F(ProxyTest, ThisMachineAndNoProxyHostsGoDirect) {
    setenv("http_proxy", proxyAddress().c_str(), 1);
    // This machine's own addresses answer themselves, whatever the environment says.
    const std::string hosts[] = {"127.0.0.1", "localhost", "LocalHost",
                                 "127.1",     "0.0.0.0",   "[::ffff:127.0.0.1]"};
    for (const std::string& host : hosts) {
        SCOPED_TRACE(host);
        EXPECT_EQ(fetchUrl("http://" + host + ":" + std::to_string(site.port()) + "/"), "direct");
    }
    // Also an address without a scheme, which libcurl reads as http.
    setenv("all_proxy", proxyAddress().c_str(), 1);
    EXPECT_EQ(fetchUrl("127.0.0.1:" + std::to_string(site.port()) + "/"), "direct");
    // A host of no_proxy is asked directly: here, one that does not exist.
    setenv("no_proxy", "example.invalid", 1);
    EXPECT_EQ(fetchUrl("http://search.example.invalid/s/x"), "");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::hostNotFound);
    EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(ProxyTest, ProxyThatFailsIsToldAndNamedWithoutItsCredentials) {
    RawServer notHttp{[](RawConnection& c) {
        c.readRequest();
        c.send("garbage that is not http\r\n\r\n");
    }};
    RawServer asksForCredentials{[](RawConnection& c) {
        c.readRequest();
        c.send(rawResponse("407 Proxy Authentication Required",
                           "Proxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n",
                           ""));
    }};
    RawServer closes{[](RawConnection& c) { c.readRequest(); }};
    RawServer hangs{[](RawConnection& c) {
        c.readRequest();
        c.holdUntilStopped();
    }};
    const auto local = [](const RawServer& server) {
        return "127.0.0.1:" + std::to_string(server.port());
    };
    const std::string refused = "127.0.0.1:" + std::to_string(closedPort());
    struct Case {
        const char* what;
        std::string proxy;  // host:port, written with credentials in the variable
    };
    const Case cases[] = {
        {"refuses connections", refused},
        {"has no address", "proxy.example.invalid:3128"},
        {"answers something that is not HTTP", local(notHttp)},
        {"asks for credentials", local(asksForCredentials)},
        {"closes before it answers", local(closes)},
        {"hangs before it answers", local(hangs)},
    };
    struct Target {
        const char* variable;
        const char* url;
    };
    const Target targets[] = {
        {"http_proxy", "http://search.example.invalid/s/x"},
        {"https_proxy", "https://search.example.invalid/s/x"},
        {"http_proxy", "http://127.example.org/s/x"},
    };
    for (const Case& c : cases) {
        for (const Target& target : targets) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << target.url);
            clearProxyVariables();
            setenv(target.variable, ("http://user:secret@" + c.proxy).c_str(), 1);
            releaseHttpObject();
            EXPECT_EQ(fetchUrl(target.url), "");
            const FetchOutcome outcome = lastFetchOutcome();
            EXPECT_EQ(outcome.failure, FetchFailure::proxyFailed) << outcome.message;
            EXPECT_EQ(outcome.proxy, c.proxy);
            EXPECT_EQ(outcome.message.find("secret"), std::string::npos) << outcome.message;
        }
    }
}

// A proxy that answers with an error page of its own, because the site behind
// it failed, hands that page on as the site's answer.
TEST_F(ProxyTest, ProxysErrorPageIsTheSitesAnswer) {
    RawServer gateway{[](RawConnection& c) {
        c.readRequest();
        c.send(rawResponse("502 Bad Gateway", "Content-Length: 11\r\n", "bad gateway"));
    }};
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(gateway.port())).c_str(), 1);
    EXPECT_EQ(fetchUrl("http://search.example.invalid/s/x"), "bad gateway");
    const FetchOutcome outcome = lastFetchOutcome();
    EXPECT_EQ(outcome.failure, FetchFailure::none);
    EXPECT_EQ(outcome.httpStatus, 502);
    EXPECT_EQ(outcome.proxy, "127.0.0.1:" + std::to_string(gateway.port()));
}

// Each hop of a redirect is routed by its own address: a site that goes
// direct (this machine, or a host no_proxy names) sends its redirect to an
// outside host through the proxy, and an outside site may not send the
// request to this machine at all.
TEST_F(ProxyTest, EachHopOfARedirectTakesItsOwnRoute) {
    const std::string outside = "http://search.example.invalid/s/x";
    HttpServer redirecting{[&](httplib::Server& s) {
        s.Get("/to-outside",
              [&](const httplib::Request&, httplib::Response& r) { r.set_redirect(outside); });
        s.Get("/to-this-machine", [&](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(site.url("/"));
        });
    }};
    const std::string port = std::to_string(redirecting.port());
    setenv("http_proxy", proxyAddress().c_str(), 1);
    // The outside name given an address here stands for a site that no_proxy names.
    setenv("no_proxy", "site.test", 1);
    setNameResolution({.addresses = {"site.test:" + port + ":127.0.0.1"},
                       .notFound = {"search.example.invalid", "proxy.example.invalid"}});
    for (const std::string& start :
         {redirecting.url("/to-outside"), "http://site.test:" + port + "/to-outside"}) {
        SCOPED_TRACE(start);
        const std::size_t asked = proxy.requests().size();
        EXPECT_EQ(fetchUrl(start), "via proxy");
        EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
        const std::vector<std::string> requests = proxy.requests();
        ASSERT_EQ(requests.size(), asked + 1);
        EXPECT_TRUE(requests.back().starts_with("GET " + outside + " HTTP/1.1\r\n"))
            << requests.back();
    }
    // A site on this machine may send the request on to this machine.
    EXPECT_EQ(fetchUrl(redirecting.url("/to-this-machine")), "direct");
    // An outside site, direct or through the proxy, may not.
    RawServer redirectingProxy{[this](RawConnection& c) {
        if (c.readRequest().empty()) return;
        c.send(rawResponse("302 Found", "Location: " + site.url("/") + "\r\nContent-Length: 0\r\n",
                           ""));
    }};
    struct Refused {
        const char* proxy;  // empty: http_proxy as above
        std::string url;
        std::string host;
    };
    const Refused cases[] = {
        {"", "http://site.test:" + port + "/to-this-machine", "site.test:" + port},
        {"redirecting", outside, "search.example.invalid:80"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.url);
        if (std::string(c.proxy) == "redirecting")
            setenv("http_proxy",
                   ("http://127.0.0.1:" + std::to_string(redirectingProxy.port())).c_str(), 1);
        EXPECT_EQ(fetchUrl(c.url), "");
        const FetchOutcome outcome = lastFetchOutcome();
        EXPECT_EQ(outcome.failure, FetchFailure::redirectRefused) << outcome.message;
        EXPECT_EQ(outcome.host, c.host);
        EXPECT_NE(outcome.message.find(std::to_string(site.port())), std::string::npos)
            << outcome.message;
    }
    EXPECT_EQ(redirectingProxy.requests().size(), 1u);
}

}  // namespace
