/*
 * Checks the texts the search commands show: the elapsed time, a failure's status line and its
 * detail, download progress and a page summary. Each function returns program text, which
 * gbkToUtf8 turns into UTF-8 before it is compared. UserSite swaps the global search site for the
 * length of its scope. Whether the site is the built-in one or a named one decides if some failure
 * texts carry the hint for naming a site, so the tests that make a UserSite rely on it leaving
 * scope to bring the built-in host back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "net/fetch_url.h"
#include "search/search_address.h"
#include "search/search_commands.h"
#include "text/codepage.h"

namespace {

// start and end are tick counts in milliseconds: 1000 to 1016 prints 0.016 seconds.
struct Case {
    uint32_t start;
    uint32_t end;
    const char* wantUtf8;
};

// The span is end minus start in unsigned 32-bit arithmetic, divided by 1000, so a counter that
// wrapped still gives the short span. For example, 0xFFFFFF00 to 0x100 is 0x200, which is 512
// ticks and prints 0.512. Trailing zeros are dropped: 2000 ticks prints 2 and 50 ticks prints
// 0.05.
TEST(ElapsedMessage, SecondsFormattedWithThirteenSignificantDigits) {
    const Case cases[] = {
        {1000, 1000, "此次采集共耗时0秒"},
        {1000, 1016, "此次采集共耗时0.016秒"},
        {1000, 1050, "此次采集共耗时0.05秒"},
        {1000, 2234, "此次采集共耗时1.234秒"},
        {1000, 3000, "此次采集共耗时2秒"},
        {1000, 62234, "此次采集共耗时61.234秒"},
        {0xFFFFFF00u, 0x00000100u, "此次采集共耗时0.512秒"},  // tick counter wrapped
        {0xFFFFFFFFu, 0x00000000u, "此次采集共耗时0.001秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbkToUtf8(elapsedMessage(c.start, c.end)), c.wantUtf8)
            << c.start << "->" << c.end;
    }
}

// Comparing the first two bytes raw shows the result is in the program's code page, not already
// UTF-8.
TEST(ElapsedMessage, IsProgramText) {
    // 此 is B4 CB in the program's code page.
    EXPECT_EQ(elapsedMessage(0, 0).substr(0, 2), "\xB4\xCB");
}

// Points the searches at a site of the user's for one test, and back at the
// site built in afterwards.
class UserSite {
public:
    // setSearchSite takes a scheme and an authority. This host differs from the build's, so any
    // text built while the object lives takes the named-site form.
    UserSite() { setSearchSite({"https", "mirror.example.org"}); }
    // The scheme is put back as http rather than saved, which matches the http base the address
    // tests expect of the built-in site.
    ~UserSite() { setSearchSite({"http", built_}); }

private:
    // Member initializers run before the constructor body, so this copies the global host before
    // the constructor replaces it.
    std::string built_ = searchHost;
};

// Every way a request can fail, told as one short reason on the status line
// and in full (host, libcurl's words, time taken) in the detail.
TEST(FailureMessage, OneReasonPerKindAndTheDetailBehindIt) {
    // A named site is kept for the whole test, so no expected line carries the build-site hint.
    const UserSite named;
    struct FailureCase {
        FetchFailure failure;
        // The HTTP status, or 0 when the request got no reply status.
        long status;
        const char* message;
        const char* wantLine;
        const char* wantDetail;
    };
    // Each line is a common prefix plus one short reason. FetchFailure::other shares the line of
    // couldNotConnect, and FetchFailure::none with a status names that status. The detail ends
    // with the client's words in quotes only when the message is non-empty, as the cancelled and
    // HTTP-error cases show.
    const FailureCase cases[] = {
        {FetchFailure::couldNotConnect, 0, "Connection refused", "采集失败：无法连接",
         "无法连接到 127.0.0.1:8765，耗时0.002秒。技术细节：“Connection refused”"},
        {FetchFailure::hostNotFound, 0, "Could not resolve host", "采集失败：找不到站点",
         "找不到站点 127.0.0.1:8765，耗时0.002秒。技术细节：“Could not resolve host”"},
        {FetchFailure::timedOut, 0, "Operation timed out", "采集失败：连接超时",
         "127.0.0.1:8765 在时限内没有应答，耗时0.002秒。技术细节：“Operation timed out”"},
        {FetchFailure::tooLarge, 0, "body too large", "采集失败：响应过大",
         "127.0.0.1:8765 的响应超过了大小上限，耗时0.002秒。技术细节：“body too large”"},
        {FetchFailure::cutShort, 0, "transfer closed", "采集失败：响应不完整",
         "127.0.0.1:8765 的响应在中途断开，耗时0.002秒。技术细节：“transfer closed”"},
        {FetchFailure::corruptBody, 200, "gzip stream cut before its end", "采集失败：响应损坏",
         "127.0.0.1:8765 的响应已损坏，耗时0.002秒。技术细节：“gzip stream cut before its end”"},
        {FetchFailure::notHttp, 0, "Received HTTP/0.9 when not allowed", "采集失败：站点回应无效",
         "127.0.0.1:8765 的回应不是 HTTP，耗时0.002秒。技术细节：“Received HTTP/0.9 when not "
         "allowed”"},
        {FetchFailure::tooManyRedirects, 0, "Maximum redirects", "采集失败：重定向过多",
         "127.0.0.1:8765 的重定向次数过多，耗时0.002秒。技术细节：“Maximum redirects”"},
        {FetchFailure::refusedScheme, 0, "Protocol not supported", "采集失败：不支持的地址类型",
         "127.0.0.1:8765 的地址或其重定向不是 http 或 https，耗时0.002秒。技术细节：“Protocol not "
         "supported”"},
        {FetchFailure::redirectRefused, 302, "redirect from an outside site to this machine",
         "采集失败：重定向被拒绝",
         "外部站点 127.0.0.1:8765 重定向到了本机地址，耗时0.002秒。技术细节：“redirect from an "
         "outside site to this machine”"},
        {FetchFailure::certificateNotTrusted, 0, "SSL peer certificate", "采集失败：证书无效",
         "127.0.0.1:8765 的证书无法验证，耗时0.002秒。技术细节：“SSL peer certificate”"},
        {FetchFailure::proxyFailed, 0, "Could not resolve proxy", "采集失败：代理失败",
         "经代理无法连接到 127.0.0.1:8765，耗时0.002秒。技术细节：“Could not resolve proxy”"},
        {FetchFailure::cancelled, 0, "", "采集失败：已取消",
         "已取消对 127.0.0.1:8765 的请求，耗时0.002秒"},
        {FetchFailure::other, 0, "Unsupported", "采集失败：无法连接",
         "向 127.0.0.1:8765 的请求没有完成，耗时0.002秒。技术细节：“Unsupported”"},
        {FetchFailure::none, 503, "", "采集失败：站点错误 503",
         "127.0.0.1:8765 的回应是错误页，页面中没有结果（HTTP 503），耗时0.002秒"},
        {FetchFailure::none, 404, "", "采集失败：站点错误 404",
         "127.0.0.1:8765 的回应是错误页，页面中没有结果（HTTP 404），耗时0.002秒"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.wantLine);
        // The fields are failure, status, host and message. The span from 1000 to 1002 ticks gives
        // the 0.002 seconds that every detail shows.
        const FetchOutcome outcome{c.failure, c.status, "127.0.0.1:8765", c.message};
        EXPECT_EQ(gbkToUtf8(failureMessage(outcome)), c.wantLine);
        EXPECT_EQ(gbkToUtf8(failureDetail(outcome, 1000, 1002)), c.wantDetail);
    }
}

// When the outcome carries a proxy, the detail names it right after the host.
TEST(FailureMessage, DetailNamesTheProxyOfTheRoute) {
    const UserSite named;
    FetchOutcome outcome{FetchFailure::proxyFailed, 407, "search.example.org:80",
                         "the proxy asks for credentials (HTTP 407)"};
    outcome.proxy = "127.0.0.1:3128";
    EXPECT_EQ(
        gbkToUtf8(failureDetail(outcome, 0, 2)),
        "经代理无法连接到 search.example.org:80，代理为 127.0.0.1:3128，耗时0.002秒。技术细节："
        "“the proxy asks for credentials (HTTP 407)”");
}

// A redirect names the host, the server's words may reach the client's, and
// the environment names the proxy: none of them may steer what shows them.
TEST(FailureMessage, DetailShowsOutsideWordsEscaped) {
    const UserSite named;
    FetchOutcome outcome{FetchFailure::proxyFailed, 0, "evil\u202E.example:80",
                         "Weird server reply: \x1b]0;title\x07"};
    outcome.proxy = "proxy\x1b[2J:3128";
    EXPECT_EQ(gbkToUtf8(failureDetail(outcome, 0, 2)),
              "经代理无法连接到 evil\\u202e.example:80，代理为 proxy\\x1b[2J:3128，耗时0.002秒。"
              "技术细节：“Weird server reply: \\x1b]0;title\\x07”");
}

TEST(FailureMessage, DetailWithoutAHostNamesTheSite) {
    const UserSite named;
    // An empty host is replaced by a generic word for the site, and 1500 ticks prints 1.5 seconds.
    const FetchOutcome outcome{FetchFailure::other, 0, "", "URL rejected"};
    EXPECT_EQ(gbkToUtf8(failureDetail(outcome, 0, 1500)),
              "向 站点 的请求没有完成，耗时1.5秒。技术细节：“URL rejected”");
}

// The site built in is the demo site unless the build named another; when it
// cannot be reached or does not answer as a site, the user likely has not
// named a site yet: the status line itself shows the way out, and the detail
// says it in full, before the client's words.
TEST(FailureMessage, UnreachableBuiltInSiteTellsHowToNameAnother) {
    // This guard makes sure the first half of each case runs at the build site. At a named site no
    // hint would appear and the expected lines would not match.
    ASSERT_TRUE(searchingBuildSite());
    struct HintCase {
        FetchFailure failure;
        long status;
        const char* lineAtBuildSite;
        const char* lineAtNamedSite;
    };
    // Only couldNotConnect, hostNotFound and notHttp get the hint, and on the status line it takes
    // the place of the common prefix. Timeouts, cancels and HTTP errors read the same at either
    // site.
    const HintCase cases[] = {
        {FetchFailure::couldNotConnect, 0, "无法连接，按 Ctrl+, 设置站点", "采集失败：无法连接"},
        {FetchFailure::hostNotFound, 0, "找不到站点，按 Ctrl+, 设置站点", "采集失败：找不到站点"},
        {FetchFailure::notHttp, 0, "站点回应无效，按 Ctrl+, 设置站点", "采集失败：站点回应无效"},
        {FetchFailure::timedOut, 0, "采集失败：连接超时", "采集失败：连接超时"},
        {FetchFailure::cancelled, 0, "采集失败：已取消", "采集失败：已取消"},
        {FetchFailure::none, 503, "采集失败：站点错误 503", "采集失败：站点错误 503"},
    };
    const std::string hint = "。按 Ctrl+, 设置搜索站点";
    for (const HintCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        const FetchOutcome outcome{c.failure, c.status, "127.0.0.1:8765", "words"};
        // A case counts as hinted exactly when its two expected lines differ, so the table alone
        // decides what the detail must end with.
        const bool hinted = std::string(c.lineAtBuildSite) != c.lineAtNamedSite;
        // With an HTTP status the detail leaves out the client's words, even though the message is
        // set.
        const std::string words = c.status == 0 ? "。技术细节：“words”" : "";
        EXPECT_EQ(gbkToUtf8(failureMessage(outcome)), c.lineAtBuildSite);
        // In the detail the hint goes after the time and before the client's words.
        EXPECT_TRUE(gbkToUtf8(failureDetail(outcome, 0, 2))
                        .ends_with("耗时0.002秒" + (hinted ? hint : "") + words))
            << gbkToUtf8(failureDetail(outcome, 0, 2));
        // It is declared inside the loop, so the named site lasts only for the second half of each
        // case and the next case starts at the build site again.
        const UserSite named;
        EXPECT_EQ(gbkToUtf8(failureMessage(outcome)), c.lineAtNamedSite);
        EXPECT_TRUE(gbkToUtf8(failureDetail(outcome, 0, 2)).ends_with("耗时0.002秒" + words));
    }
}

TEST(ProgressMessage, SaysWhatHasArrivedAndHowToCancel) {
    struct ProgressCase {
        std::uint64_t bytes;
        const char* want;
    };
    // Below 1 MB the count is rounded up to whole KB: 1 and 1024 both give 1 KB, and 1025 gives 2
    // KB. From 1 MB up it is shown in megabytes with one decimal, cut rather than rounded, so 64
    // MB minus one byte prints 63.9. No larger unit is used, and zero bytes shows no size at all.
    const ProgressCase cases[] = {
        {0, "正在采集…（按 Esc 取消）"},
        {1, "正在采集… 1 KB（按 Esc 取消）"},
        {1024, "正在采集… 1 KB（按 Esc 取消）"},
        {1025, "正在采集… 2 KB（按 Esc 取消）"},
        {35 * 1024, "正在采集… 35 KB（按 Esc 取消）"},
        {1024 * 1024 - 1, "正在采集… 1024 KB（按 Esc 取消）"},
        {1024 * 1024, "正在采集… 1.0 MB（按 Esc 取消）"},
        {64ull * 1024 * 1024 - 1, "正在采集… 63.9 MB（按 Esc 取消）"},
        {std::uint64_t{5} << 40, "正在采集… 5242880.0 MB（按 Esc 取消）"},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(gbkToUtf8(progressMessage(c.bytes)), c.want);
    }
}

// A zero row count changes the wording instead of printing 0. A page number one past the largest
// signed 32-bit value still prints in full.
TEST(PageDetail, NamesThePageAndItsRows) {
    EXPECT_EQ(gbkToUtf8(pageDetail(1, 20)), "第 1 页，20 条结果");
    EXPECT_EQ(gbkToUtf8(pageDetail(2, 1)), "第 2 页，1 条结果");
    EXPECT_EQ(gbkToUtf8(pageDetail(3, 0)), "第 3 页没有结果");
    EXPECT_EQ(gbkToUtf8(pageDetail(2147483648, 5)), "第 2147483648 页，5 条结果");
}

}  // namespace
