// Proxies as the environment names them: a site elsewhere is asked through the
// proxy, in the absolute form a proxy reads; loopback and the hosts of
// no_proxy go direct; a proxy that cannot be reached is told as such.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "closed_port.h"
#include "http_server.h"
#include "net/fetch_url.h"
#include "net_test_support.h"
#include "raw_server.h"

namespace {

class ProxyTest : public NetTest {
protected:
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
    for (const char* variable : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        SCOPED_TRACE(variable);
        clearProxyVariables();
        setenv(variable, proxyAddress().c_str(), 1);
        EXPECT_EQ(fetchUrl("http://search.example.invalid:8080/s/%E4%B8%AD"), "via proxy");
        EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
        releaseHttpObject();
    }
    ASSERT_EQ(proxy.requests().size(), 3u);
    for (const std::string& request : proxy.requests())
        EXPECT_TRUE(
            request.starts_with("GET http://search.example.invalid:8080/s/%E4%B8%AD HTTP/1.1\r\n"))
            << request;
}

TEST_F(ProxyTest, LoopbackAndNoProxyHostsGoDirect) {
    setenv("http_proxy", proxyAddress().c_str(), 1);
    // A loopback site answers itself, whatever the environment says.
    for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost")}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(fetchUrl("http://" + host + ":" + std::to_string(site.port()) + "/"), "direct");
    }
    // A host of no_proxy is asked directly: here, one that does not exist.
    setenv("no_proxy", "example.invalid", 1);
    EXPECT_EQ(fetchUrl("http://search.example.invalid/s/x"), "");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::hostNotFound);
    EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(ProxyTest, ProxyThatCannotBeReachedIsTold) {
    struct Case {
        const char* what;
        std::string proxy;
    };
    const Case cases[] = {
        {"refuses connections", "http://127.0.0.1:" + std::to_string(closedPort())},
        {"has no address", "http://proxy.example.invalid:3128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("http_proxy", c.proxy.c_str(), 1);
        EXPECT_EQ(fetchUrl("http://search.example.invalid/s/x"), "");
        EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::proxyFailed)
            << lastFetchOutcome().message;
    }
}

}  // namespace
