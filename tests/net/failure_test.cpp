// Every way a request can fail ends in an empty text, within its bound, tells
// why, and leaves the handle fit for the next request.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "closed_port.h"
#include "http_server.h"
#include "net/fetch_url.h"
#include "net_test_support.h"
#include "raw_server.h"

namespace {

using std::chrono::milliseconds;

constexpr std::size_t bodyBound = 4096;
constexpr long redirectBound = 3;

// A loopback port with a listening socket whose accept queue is full and
// never drained: the kernel drops further SYNs, so a connect never completes.
class FullBacklog {
public:
    FullBacklog() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listenFd_, 0) != 0 ||
            getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port_ = ntohs(address.sin_port);
        for (int& filler : fillers_) {
            filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        }
    }
    ~FullBacklog() {
        for (int filler : fillers_) close(filler);
        close(listenFd_);
    }
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int listenFd_ = -1;
    int fillers_[2] = {-1, -1};
    int port_ = 0;
};

void addRoutes(httplib::Server& s, const std::string& ftpAddress) {
    s.Get("/fine", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("fine", "text/plain");
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    s.Get("/to-ftp", [ftpAddress](const httplib::Request&, httplib::Response& r) {
        r.set_redirect(ftpAddress);
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
        r.set_redirect("file:///etc/hostname");
    });
    s.Get("/to-missing-host", [](const httplib::Request&, httplib::Response& r) {
        r.set_redirect("http://no-such-host.invalid:8080/s/x");
    });
    // Each hop takes a while: together they run past a short own time bound.
    s.Get(R"(/slow-hops/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int left = std::stoi(q.matches[1].str());
        if (left == 0)
            r.set_content("arrived", "text/plain");
        else
            r.set_redirect("/slow-hops/" + std::to_string(left - 1));
    });
    s.Get(R"(/hops/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
        const int left = std::stoi(q.matches[1].str());
        if (left == 0)
            r.set_content("arrived", "text/plain");
        else
            r.set_redirect("/hops/" + std::to_string(left - 1));
    });
    // Both kinds of body are binary, so the server does not compress them.
    s.Get(R"(/sized/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
        r.set_content(std::string(std::stoul(q.matches[1].str()), 'x'), "application/octet-stream");
    });
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
        const std::size_t size = std::stoul(q.matches[1].str());
        r.set_chunked_content_provider(
            "application/octet-stream", [size](std::size_t, httplib::DataSink& sink) {
                const std::string piece(1024, 'x');
                for (std::size_t sent = 0; sent < size; sent += piece.size())
                    sink.write(piece.data(), std::min(piece.size(), size - sent));
                sink.done();
                return true;
            });
    });
}

class FailureTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        RequestBounds bounds = requestBounds();
        bounds.maxBodyBytes = bodyBound;
        bounds.maxRedirects = redirectBound;
        setRequestBounds(bounds);
        // The host that does not exist is not asked of any resolver.
        setNameResolution({.notFound = {"no-such-host.invalid"}});
    }

    // Counts the connections of a client that would follow an ftp: address.
    RawServer ftpTrap{[](RawConnection&) {}};
    const std::string ftpAddress = "ftp://127.0.0.1:" + std::to_string(ftpTrap.port()) + "/x";
    HttpServer site{[this](httplib::Server& s) { addRoutes(s, ftpAddress); }};
    RawServer silent{[](RawConnection& c) {
        c.readRequest();
        c.holdUntilStopped();
    }};
    RawServer stallsMidBody{[](RawConnection& c) {
        c.readRequest();
        c.send(rawResponse("200 OK", "Content-Length: 1000\r\n", "first bytes"));
        c.holdUntilStopped();
    }};
    // A byte every 200 ms: never a stall, but the page would take minutes.
    RawServer trickles{[](RawConnection& c) {
        c.readRequest();
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        for (int i = 0; i < 1000 && c.send("x"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }};
    RawServer shortBody{[](RawConnection& c) {
        c.readRequest();
        c.send(rawResponse("200 OK", "Content-Length: 1000\r\n", "only these bytes"));
    }};
    // A zero byte comes, then the connection ends early: nothing is handed on.
    RawServer zeroThenShort{[](RawConnection& c) {
        c.readRequest();
        c.send(rawResponse("200 OK", "Content-Length: 1000\r\n", std::string("ab\0cd", 5)));
    }};
    // One header line of 1 MiB, past what libcurl takes.
    RawServer hugeHeader{[](RawConnection& c) {
        c.readRequest();
        c.send(rawResponse("200 OK", "X-Filler: " + std::string(1 << 20, 'a') + "\r\n", "ok"));
    }};
    RawServer notHttp{[](RawConnection& c) {
        c.readRequest();
        c.send("garbage that is not http\r\n\r\n");
    }};
    FullBacklog fullBacklog;
};

TEST_F(FailureTest, EndsInEmptyTextWithinItsBound) {
    const milliseconds immediate{0};
    const milliseconds connect = connectBound;
    // The stall check runs about once a second.
    const milliseconds stall = stallBound + std::chrono::seconds(1);
    const milliseconds timeout{400};
    using F = FetchFailure;
    struct Case {
        std::string_view what;
        std::string url;
        std::uint32_t timeoutMs;
        milliseconds bound;
        FetchFailure failure;
    };
    const Case cases[] = {
        {"refused connection", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", 0,
         immediate, F::couldNotConnect},
        {"unresolvable host", "http://no-such-host.invalid/", 0, connect, F::hostNotFound},
        {"empty address", "", 0, immediate, F::other},
        {"scheme only", "http://", 0, immediate, F::other},
        {"not an address", "no such address", 0, immediate, F::other},
        {"port out of range", "http://127.0.0.1:99999/", 0, immediate, F::other},
        {"unclosed IPv6 bracket", "http://[::1/", 0, immediate, F::other},
        {"ftp address", ftpAddress, 0, immediate, F::refusedScheme},
        {"file address", "file:///etc/hostname", 0, immediate, F::refusedScheme},
        {"connect never completes", fullBacklog.url(), 0, connect, F::timedOut},
        {"accepts and never answers", silent.url("/"), 0, stall, F::timedOut},
        {"stops sending mid-body", stallsMidBody.url("/"), 0, stall, F::timedOut},
        {"never answers, own timeout", silent.url("/"), 400, timeout, F::timedOut},
        {"trickles inside the stall bound", trickles.url("/"), 0, totalBound, F::timedOut},
        {"body shorter than its length", shortBody.url("/"), 0, immediate, F::cutShort},
        {"zero byte, then shorter than its length", zeroThenShort.url("/"), 0, immediate,
         F::cutShort},
        {"header of 1 MiB", hugeHeader.url("/"), 0, immediate, F::tooLarge},
        {"answer that is not HTTP", notHttp.url("/"), 0, immediate, F::notHttp},
        {"redirect loop", site.url("/loop"), 0, immediate, F::tooManyRedirects},
        {"redirects that together outlast the own timeout",
         site.url("/slow-hops/" + std::to_string(redirectBound)), 400, timeout, F::timedOut},
        {"redirect to ftp", site.url("/to-ftp"), 0, immediate, F::refusedScheme},
        {"redirect to file", site.url("/to-file"), 0, immediate, F::refusedScheme},
        {"one redirect too many", site.url("/hops/" + std::to_string(redirectBound + 1)), 0,
         immediate, F::tooManyRedirects},
        {"declared body over the bound", site.url("/sized/" + std::to_string(bodyBound + 1)), 0,
         immediate, F::tooLarge},
        {"chunked body over the bound", site.url("/chunked/" + std::to_string(bodyBound + 1)), 0,
         immediate, F::tooLarge},
    };
    // Room for a loaded machine; still far below the program's own bounds,
    // which a failure that ignored the lowered ones would wait for.
    const milliseconds slack{4000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Stopwatch clock;
        EXPECT_EQ(fetchUrl(c.url, "", "", c.timeoutMs), "");
        EXPECT_LT(clock.elapsed(), c.bound + slack);
        const FetchOutcome outcome = lastFetchOutcome();
        EXPECT_EQ(outcome.failure, c.failure) << outcome.message;
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_FALSE(outcome.cutAtZeroByte);
        EXPECT_EQ(fetchUrl(site.url("/fine")), "fine");
    }
    EXPECT_EQ(ftpTrap.connections(), 0);
}

TEST_F(FailureTest, OutcomeNamesTheHostAndPortAsked) {
    struct Case {
        std::string url;
        std::string host;
    };
    const std::string port = std::to_string(closedPort());
    const std::string refused = "127.0.0.1:" + port;
    const Case cases[] = {
        {"http://" + refused + "/s/x", refused},
        {"http://no-such-host.invalid/s/x", "no-such-host.invalid:80"},
        {"https://user@no-such-host.invalid?q", "no-such-host.invalid:443"},
        {"HTTP://[::1]:" + port + "#f", "[::1]:" + port},
        {"no such address", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(fetchUrl(c.url), "");
        EXPECT_EQ(lastFetchOutcome().host, c.host);
    }
}

// After redirects, the host named is the one whose request failed: the
// address the last hop asked for, or the site whose redirect was refused.
TEST_F(FailureTest, OutcomeNamesTheHostThatFailedAfterARedirect) {
    const std::string siteHost = "127.0.0.1:" + std::to_string(site.port());
    struct Case {
        std::string url;
        FetchFailure failure;
        std::string host;
    };
    const Case cases[] = {
        {site.url("/to-missing-host"), FetchFailure::hostNotFound, "no-such-host.invalid:8080"},
        {site.url("/to-file"), FetchFailure::refusedScheme, siteHost},
        {site.url("/to-ftp"), FetchFailure::refusedScheme, siteHost},
        {site.url("/loop"), FetchFailure::tooManyRedirects, siteHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(fetchUrl(c.url), "");
        EXPECT_EQ(lastFetchOutcome().failure, c.failure) << lastFetchOutcome().message;
        EXPECT_EQ(lastFetchOutcome().host, c.host);
    }
}

TEST_F(FailureTest, CancelEndsARequestThatNeverAnswersAtOnce) {
    // Long bounds: only the cancel can end the request quickly.
    RequestBounds bounds = requestBounds();
    bounds.connectTimeout = std::chrono::seconds(30);
    bounds.stallTimeout = std::chrono::seconds(30);
    bounds.totalTimeout = std::chrono::seconds(60);
    setRequestBounds(bounds);
    // Waits on the window thread as the window does, and cancels from there.
    setRequestWaitHook([](const std::atomic<bool>& done) {
        std::this_thread::sleep_for(milliseconds(200));
        cancelFetch();
        done.wait(false);
    });
    for (const std::string& url : {silent.url("/"), fullBacklog.url()}) {
        SCOPED_TRACE(url);
        const Stopwatch clock;
        EXPECT_EQ(fetchUrl(url), "");
        EXPECT_LT(clock.elapsed(), milliseconds(10000));
        EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::cancelled);
    }
    // A cancel belongs to the request it was made for.
    setRequestWaitHook({});
    EXPECT_EQ(fetchUrl(site.url("/fine")), "fine");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
    cancelFetch();  // no request runs: nothing to end, and nothing left for the next one
    EXPECT_EQ(fetchUrl(site.url("/fine")), "fine");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
}

TEST_F(FailureTest, PageAtItsBoundsStillArrives) {
    const std::string full(bodyBound, 'x');
    EXPECT_EQ(fetchUrl(site.url("/hops/" + std::to_string(redirectBound))), "arrived");
    EXPECT_EQ(fetchUrl(site.url("/sized/" + std::to_string(bodyBound))), full);
    EXPECT_EQ(fetchUrl(site.url("/chunked/" + std::to_string(bodyBound))), full);
}

}  // namespace
