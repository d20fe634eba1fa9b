// The demo site serves result pages whose rows the collect command's row
// pattern finds, and the demo-site program stops on its signals and serves
// while slow clients wait.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_site_process.h"
#include "http_server.h"
#include "net/fetch_url.h"
#include "net_test_support.h"
#include "regex/regex_object.h"
#include "search/row_scan.h"
#include "text/unicode.h"
#include "tools/demo-site/demo_pages.h"

namespace {

// A found row with texts of its own.
struct Row {
    std::string updateTime, size, link, name;
};

// The rows the collect command finds on a fetched page: decoded to program
// text and matched with the row pattern.
std::vector<Row> rowsOf(const std::string& utf8Page) {
    RegexObject regex;
    const FoundRows found = scanPage(regex, utf8Page);
    std::vector<Row> rows;
    for (size_t i = 0; i < found.rowCount(); ++i) {
        const ResultRow row = resultRow(found, i);
        rows.push_back({std::string(row.updateTime), std::string(row.size), std::string(row.link),
                        std::string(row.name)});
    }
    return rows;
}

class DemoSiteTest : public NetTest {
protected:
    HttpServer site{addDemoRoutes};
};

// "/s/K/N" is ordinal page N + 1 after the first page "/s/K"; rows end after
// the fourth page.
TEST_F(DemoSiteTest, PagesHoldTwentyRowsUpToTheFourthPage) {
    struct Case {
        std::string_view target;
        std::size_t rows;
    };
    const Case cases[] = {
        {"/s/%E8%80%81%E7%82%AE%E5%84%BF", 20},  // 老炮儿, first-page address
        {"/s/%E4%B8%AD", 20},
        {"/s/%E4%B8%AD/0", 20},
        {"/s/%E4%B8%AD/1", 20},
        {"/s/%E4%B8%AD/3", 20},  // the fourth and last page with rows
        {"/s/%E4%B8%AD/4", 0},
        {"/s/%E4%B8%AD/5", 0},
        {"/s/%E4%B8%AD/9999", 0},  // the highest page number
        {"/s/%E4%B8%AD/0000000000000000000003", 20},
        {"/s/abc%20def/3", 20},
        {"/s/a+b", 20},
        {"/s/", 0},
        {"/s//2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string page = fetchUrl(site.url(std::string(c.target)));
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_EQ(rowsOf(page).size(), c.rows);
        if (c.rows == 0) {
            EXPECT_NE(page.find("没有找到相关资源"), std::string::npos);
        }
    }
}

// An escaped '/' or '?' is part of the keyword, not a page number or a query.
TEST_F(DemoSiteTest, EscapedDelimitersStayInTheKeyword) {
    struct Case {
        std::string_view target;
        std::string_view keyword;
        int ordinal;
    };
    const Case cases[] = {
        {"/s/2%2F3", "2/3", 1},           {"/s/2%2F3/1", "2/3", 2},     {"/s/C%3F", "C?", 1},
        {"/s/C%3F/2?ignored=1", "C?", 3}, {"/s/a%2F%3F%23", "a/?#", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(fetchUrl(site.url(std::string(c.target))),
                  resultPageHtml(c.keyword, c.ordinal, 20));
    }
}

TEST_F(DemoSiteTest, EachPageHoldsTheRowsOfItsOrdinalPage) {
    struct Case {
        std::string_view target;
        int ordinal;
    };
    const Case cases[] = {
        {"/s/%E4%B8%AD", 1},   {"/s/%E4%B8%AD/0", 1}, {"/s/%E4%B8%AD/1", 2},
        {"/s/%E4%B8%AD/2", 3}, {"/s/%E4%B8%AD/3", 4}, {"/s/%E4%B8%AD/03", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string page = fetchUrl(site.url(std::string(c.target)));
        const std::string title = "第" + std::to_string(c.ordinal) + "页</title>";
        EXPECT_NE(page.find(title), std::string::npos);
        const std::vector<Row> rows = rowsOf(page);
        ASSERT_EQ(rows.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            const DemoRow want = demoRow("中", c.ordinal, i);
            EXPECT_EQ(rows[i].updateTime, want.updateTime) << i;
            EXPECT_EQ(rows[i].size, want.size) << i;
            EXPECT_EQ(rows[i].link, htmlEscaped(want.magnet)) << i;
        }
    }
}

TEST_F(DemoSiteTest, RowsAreMadeFromTheDecodedKeyword) {
    const std::regex magnet("magnet:\\?xt=urn:btih:[0-9a-f]{40}&amp;dn=[%0-9A-Za-z._~-]+");
    const std::regex size("[0-9]+\\.[0-9]+ [MG]B");
    const std::regex time("20[0-9]{2}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    const std::string keyword = "\xc0\xcf\xc5\xda\xb6\xf9";  // 老炮儿 in GB18030
    const std::vector<Row> rows = rowsOf(fetchUrl(site.url("/s/%E8%80%81%E7%82%AE%E5%84%BF/2")));
    ASSERT_EQ(rows.size(), 20u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        EXPECT_NE(row.name.find(keyword), std::string::npos);
        EXPECT_TRUE(std::regex_match(row.link, magnet)) << row.link;
        EXPECT_TRUE(std::regex_match(row.size, size)) << row.size;
        EXPECT_TRUE(std::regex_match(row.updateTime, time)) << row.updateTime;
    }
}

TEST_F(DemoSiteTest, SameAddressGivesTheSamePage) {
    const std::string first = fetchUrl(site.url("/s/%E4%B8%AD/2"));
    EXPECT_EQ(fetchUrl(site.url("/s/%E4%B8%AD/2")), first);
    EXPECT_NE(fetchUrl(site.url("/s/%E4%B8%AD/3")), first);
    EXPECT_EQ(resultPageHtml("中", 3, 20), first);
}

// The program asks "/s/K/1" for its first "下一页"; that page must not repeat
// the rows of "/s/K", nor any other page's.
TEST_F(DemoSiteTest, NoTwoPagesShareARow) {
    std::set<std::string> links;
    for (const char* target :
         {"/s/%E4%B8%AD", "/s/%E4%B8%AD/1", "/s/%E4%B8%AD/2", "/s/%E4%B8%AD/3"})
        for (const Row& row : rowsOf(fetchUrl(site.url(target))))
            EXPECT_TRUE(links.insert(row.link).second) << target << ": " << row.link;
    EXPECT_EQ(links.size(), 80u);
}

TEST_F(DemoSiteTest, KeywordWithMarkupCharactersIsEscaped) {
    const std::vector<Row> rows = rowsOf(fetchUrl(site.url("/s/a%22%3Cb%3E%26c")));  // a"<b>&c
    ASSERT_EQ(rows.size(), 20u);
    for (const Row& row : rows)
        EXPECT_NE(row.name.find("a&quot;&lt;b&gt;&amp;c"), std::string::npos) << row.name;
}

// Whether `bytes` is valid UTF-8: decoding gives U+FFFD for every invalid
// sequence, so only valid text comes back from the round trip as it was.
bool isValidUtf8(const std::string& bytes) {
    std::u16string utf16;
    appendUtf8AsUtf16(bytes, utf16);
    std::string back;
    appendUtf16AsUtf8(utf16, back);
    return back == bytes;
}

// The C0 controls and DEL, but the tab and the line feed of the site's markup.
std::string foreignControls() {
    std::string controls;
    for (char c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n') controls += c;
    return controls + '\x7f';
}

// Every byte of the keyword reaches the page escaped: controls, invalid UTF-8
// and the backslash as escapedText writes them, markup as character
// references. The page stays valid UTF-8 without a control of the keyword's,
// and the rows, made from the keyword as shown, are all found.
TEST_F(DemoSiteTest, EveryByteOfTheKeywordIsEchoedEscaped) {
    struct Case {
        std::string_view target;
        std::string_view shown;  // in the heading, between <h1> and " 的搜索结果"
    };
    const Case cases[] = {
        {"/s/a%00b", R"(a\x00b)"},
        {"/s/%ff%FE", R"(\xff\xfe)"},
        {"/s/%1b%5B31m", R"(\x1b[31m)"},
        {"/s/%3Cscript%3Ealert(1)%3C%2Fscript%3E", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"/s/%C0%AF", R"(\xc0\xaf)"},           // an overlong '/'
        {"/s/%ED%A0%80", R"(\xed\xa0\x80)"},    // half of a surrogate pair
        {"/s/x%E4%B8", R"(x\xe4\xb8)"},         // a sequence cut short
        {"/s/a%0Ab%0D%09", R"(a\nb\r\t)"},      // '.' in a route would not match
        {"/s/%E2%80%AEevil", R"(\u202eevil)"},  // right-to-left override
        {"/s/%C2%85", R"(\u0085)"},             // a C1 control
        {"/s/a%5Cx00", R"(a\\x00)"},            // a backslash of its own
        {"/s/%E4%B8%AD%F0%9F%98%80", "中😀"},    // valid text stays as it is
    };
    const std::string controls = foreignControls();
    httplib::Client client("127.0.0.1", site.port());
    client.set_url_encode(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto response = client.Get(std::string(c.target));
        ASSERT_TRUE(response);
        const std::string& page = response->body;
        EXPECT_EQ(response->status, 200);
        EXPECT_TRUE(isValidUtf8(page));
        EXPECT_EQ(page.find_first_of(controls), std::string::npos);
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_NE(page.find("<h1>" + std::string(c.shown) + " 的搜索结果</h1>"), std::string::npos);
        EXPECT_EQ(rowsOf(page).size(), 20u);
    }
}

// A page number is decimal digits up to 9999 after the keyword's one '/';
// anything else names no page, and nothing wraps round to a page that exists.
TEST_F(DemoSiteTest, OtherAddressesGetA404Page) {
    httplib::Client client("127.0.0.1", site.port());
    for (const char* path :
         {"/", "/s", "/bt/1234567.htm", "/search?q=x", "/s/abc/99999999999999999999",
          "/s/abc/18446744073709551617", "/s/abc/4294967297", "/s/abc/2147483647", "/s/abc/10000",
          "/s/abc/-1", "/s/abc/+1", "/s/abc/0x10", "/s/abc/1e3", "/s/abc/1.0", "/s/abc/%31",
          "/s/abc/", "/s/abc/1/2", "/s/a+b/c"}) {
        SCOPED_TRACE(path);
        const auto response = client.Get(path);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 404);
        EXPECT_NE(response->body.find("<html"), std::string::npos);
        EXPECT_EQ(fetchUrl(site.url(path)), response->body);
    }
}

TEST(ResultPageHtml, HoldsTheRowsAskedFor) {
    for (int count : {0, 1, 20, 137}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(rowsOf(resultPageHtml("中", 1, count)).size(), static_cast<std::size_t>(count));
    }
}

// Far longer than a stop takes on a loaded machine; only a site that
// ignored its signal comes near it.
constexpr std::chrono::milliseconds endBound{60'000};

class DemoSiteProgramTest : public ::testing::Test {
protected:
    void SetUp() override { clearProxyVariables(); }
};

// A stop signal ends the site whenever it comes: sent at once to sites that
// start side by side, each meets its own at a different point of its start.
// Started with the signals blocked, every site takes its signal itself and
// exits 0; started with nothing blocked, a signal that comes before the
// program runs at all ends it by the signal's default, with nothing written.
// Either way no site goes on running.
TEST_F(DemoSiteProgramTest, AStopSignalStopsItAtAnyMomentOfItsStart) {
    struct Case {
        int signal;
        StartMask mask;
        bool afterListening;  // sent once the site says it listens
    };
    const Case cases[] = {
        {SIGTERM, StartMask::StopSignalsBlocked, false},
        {SIGINT, StartMask::StopSignalsBlocked, false},
        {SIGTERM, StartMask::NothingBlocked, false},
        {SIGINT, StartMask::NothingBlocked, false},
        {SIGTERM, StartMask::NothingBlocked, true},
    };
    constexpr int sitesAtOnce = 20;
    constexpr int rounds = 2;
    const std::regex stopped(
        "demo-site listening on http://127\\.0\\.0\\.1:[0-9]+/\ndemo-site stopped\n");
    for (const Case& c : cases) {
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(::testing::Message()
                         << "signal " << c.signal << ", blocked at start "
                         << (c.mask == StartMask::StopSignalsBlocked) << ", after listening "
                         << c.afterListening << ", round " << round);
            std::vector<std::unique_ptr<DemoSiteProcess>> sites;
            for (int i = 0; i < sitesAtOnce; ++i)
                sites.push_back(std::make_unique<DemoSiteProcess>(c.mask));
            for (const auto& site : sites) {
                if (c.afterListening) {
                    ASSERT_GT(site->port(), 0);
                }
                site->signal(c.signal);
            }
            for (const auto& site : sites) {
                const std::optional<int> status = site->waitForEnd(endBound);
                ASSERT_TRUE(status) << "still running after its stop signal";
                const std::string output = site->output();
                if (WIFSIGNALED(*status) && c.mask == StartMask::NothingBlocked &&
                    !c.afterListening) {
                    EXPECT_EQ(WTERMSIG(*status), c.signal);
                    EXPECT_EQ(output, "");
                    continue;
                }
                ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
                EXPECT_EQ(WEXITSTATUS(*status), 0) << output;
                EXPECT_TRUE(std::regex_match(output, stopped)) << output;
            }
        }
    }
}

// A connection to 127.0.0.1:`port` that has sent the head of a request and
// no more.
OwnedFd dawdler(int port) {
    OwnedFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the demo site");
    const std::string_view half = "GET /s/slow HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (send(fd.get(), half.data(), half.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(half.size()))
        throw std::runtime_error("cannot send to the demo site");
    return fd;
}

// Whether the site has closed `connection` (or answered on it): then it is
// readable.
bool closedBySite(const OwnedFd& connection) {
    pollfd readable{connection.get(), POLLIN, 0};
    return poll(&readable, 1, 0) == 1;
}

// Clients that send half a request and wait hold a worker each until the
// site's read time-out: 64 of them must leave room for everyone else, who
// gets the page while they all still wait.
TEST_F(DemoSiteProgramTest, ClientsThatDawdleShutNoOneOut) {
    DemoSiteProcess site(StartMask::NothingBlocked);
    const int port = site.port();
    ASSERT_GT(port, 0);
    std::vector<OwnedFd> dawdlers;
    for (int i = 0; i < 64; ++i) dawdlers.push_back(dawdler(port));
    const std::string page = fetchUrl("http://127.0.0.1:" + std::to_string(port) + "/s/%E4%B8%AD");
    EXPECT_EQ(rowsOf(page).size(), 20u);
    for (std::size_t i = 0; i < dawdlers.size(); ++i)
        EXPECT_FALSE(closedBySite(dawdlers[i])) << "dawdler " << i << " was dropped first";
    // Closed, the dawdlers and the client's kept connection free their
    // workers at once, and the site stops without waiting out its time-outs.
    dawdlers.clear();
    releaseHttpObject();
    site.signal(SIGTERM);
    EXPECT_TRUE(site.waitForEnd(endBound));
}

}  // namespace
