// Every way a request can end badly is worded in all three places, from its
// own line of the table: a failure by its kind, an error page by its status.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "search/ending_words.h"

namespace {

struct Told {
    FetchFailure failure;
    long status;  // the response's status; 0 when none came
    std::u8string_view reason;
    std::u8string_view detail;
    std::string_view english;
};

// clang-format off
constexpr Told everyEnding[] = {
    {FetchFailure::couldNotConnect, 0, u8"无法连接", u8"无法连接到 h.example:80", "could not connect to h.example:80"},
    {FetchFailure::hostNotFound, 0, u8"找不到站点", u8"找不到站点 h.example:80", "could not find h.example:80"},
    {FetchFailure::timedOut, 0, u8"连接超时", u8"h.example:80 在时限内没有应答", "timed out at h.example:80"},
    {FetchFailure::tooLarge, 0, u8"响应过大", u8"h.example:80 的响应超过了大小上限", "sent a response over the size bound from h.example:80"},
    {FetchFailure::cutShort, 0, u8"响应不完整", u8"h.example:80 的响应在中途断开", "cut the response short at h.example:80"},
    {FetchFailure::corruptBody, 0, u8"响应损坏", u8"h.example:80 的响应已损坏", "sent a corrupt response from h.example:80"},
    {FetchFailure::notHttp, 0, u8"站点回应无效", u8"h.example:80 的回应不是 HTTP", "answered in something other than HTTP at h.example:80"},
    {FetchFailure::tooManyRedirects, 0, u8"重定向过多", u8"h.example:80 的重定向次数过多", "redirected too often at h.example:80"},
    {FetchFailure::refusedScheme, 0, u8"不支持的地址类型", u8"h.example:80 的地址或其重定向不是 http 或 https", "is not an http(s) address, or redirects to one that is not, at h.example:80"},
    {FetchFailure::redirectRefused, 0, u8"重定向被拒绝", u8"外部站点 h.example:80 重定向到了本机地址", "redirected from outside to this machine at h.example:80"},
    {FetchFailure::certificateNotTrusted, 0, u8"证书无效", u8"h.example:80 的证书无法验证", "has a certificate that is not trusted at h.example:80"},
    {FetchFailure::proxyFailed, 0, u8"代理失败", u8"经代理无法连接到 h.example:80", "could not be reached through the proxy at h.example:80"},
    {FetchFailure::cancelled, 0, u8"已取消", u8"已取消对 h.example:80 的请求", "was cancelled at h.example:80"},
    {FetchFailure::other, 0, u8"无法连接", u8"向 h.example:80 的请求没有完成", "failed at h.example:80"},
    // Error pages of either class, and a status past three digits, share the general line.
    {FetchFailure::none, 404, u8"站点错误 404", u8"h.example:80 的回应是错误页，页面中没有结果（HTTP 404）", "the site answered HTTP 404 without rows"},
    {FetchFailure::none, 400, u8"站点错误 400", u8"h.example:80 的回应是错误页，页面中没有结果（HTTP 400）", "the site answered HTTP 400 without rows"},
    {FetchFailure::none, 503, u8"站点错误 503", u8"h.example:80 的回应是错误页，页面中没有结果（HTTP 503）", "the site answered HTTP 503 without rows"},
    {FetchFailure::none, 599, u8"站点错误 599", u8"h.example:80 的回应是错误页，页面中没有结果（HTTP 599）", "the site answered HTTP 599 without rows"},
    {FetchFailure::none, 1000, u8"站点错误 1000", u8"h.example:80 的回应是错误页，页面中没有结果（HTTP 1000）", "the site answered HTTP 1000 without rows"},
};
// clang-format on

std::string utf8(std::u8string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

TEST(FailureWords, EveryEndingIsToldInAllThreePlaces) {
    for (const Told& told : everyEnding) {
        SCOPED_TRACE(utf8(told.reason));
        FetchOutcome outcome;
        outcome.failure = told.failure;
        outcome.httpStatus = told.status;
        const EndingWords& words = endingWords(outcome);
        EXPECT_EQ(utf8(filledIn(words.reason, u8"h.example:80", told.status)), utf8(told.reason));
        EXPECT_EQ(utf8(filledIn(words.detail, u8"h.example:80", told.status)), utf8(told.detail));
        EXPECT_EQ(filledIn(words.english, "h.example:80", told.status), told.english);
    }
}

// The terminal tells each kind of failure apart, as the window's detail does:
// a kind left without a line of its own would be told as "other".
TEST(FailureWords, EveryKindOfFailureHasALineOfItsOwn) {
    std::set<std::string_view> english;
    for (const Told& told : everyEnding) {
        if (told.failure == FetchFailure::none) continue;
        FetchOutcome outcome;
        outcome.failure = told.failure;
        EXPECT_TRUE(english.insert(endingWords(outcome).english).second)
            << endingWords(outcome).english;
    }
}

// What is put in is not read again: a host holding a mark stays as it came.
TEST(FailureWords, WordsPutInAreNotFilledAgain) {
    EXPECT_EQ(filledIn("at {host} ({status})", "{status}.example", 503),
              "at {status}.example (503)");
    EXPECT_EQ(filledIn("{status}{host}{", "{host}", 7), "7{host}{");
}

}  // namespace
