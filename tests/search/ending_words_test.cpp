// Every way a request or the row search can end badly is worded in each place
// it is told, from its own line of the table: a failure by its kind, an error
// page by its status, the search by how it ended.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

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

// How the row search can end, and where each ending is told: beside the rows
// listed, where none are listed, or both.
struct SearchTold {
    SearchEnding ending;
    bool besideRows;
    bool withoutRows;
    std::string_view english;  // filled with the facts below
};

// clang-format off
constexpr SearchTold everySearchEnding[] = {
    {SearchEnding::timedOut, true, true, "matching timed out, rows after the cut are missing"},
    {SearchEnding::placesGivenUp, true, true, "start positions skipped at the matcher's limits: 37"},
    {SearchEnding::zeroByte, true, false, "cut at the NUL byte at offset 512, rows after it are missing"},
    {SearchEnding::patternRejected, false, true, "pattern rejected"},
    {SearchEnding::outOfMemory, false, true, "matching ran out of memory"},
    {SearchEnding::engineError, false, true, "matching failed in the engine"},
    {SearchEnding::cancelled, false, true, "matching was cancelled"},
};
// clang-format on

constexpr EndingFacts searchFacts{
    .host = "h.example:80", .status = 0, .places = 37, .offset = 512, .found = "rows"};

std::string utf8(std::u8string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

TEST(EndingWords, EveryEndingIsToldInAllThreePlaces) {
    for (const Told& told : everyEnding) {
        SCOPED_TRACE(utf8(told.reason));
        FetchOutcome outcome;
        outcome.failure = told.failure;
        outcome.httpStatus = told.status;
        const EndingWords& words = endingWords(outcome);
        const EndingFacts facts{.host = "h.example:80", .status = told.status};
        EXPECT_EQ(filledIn(utf8(words.reason), facts), utf8(told.reason));
        EXPECT_EQ(filledIn(utf8(words.detail), facts), utf8(told.detail));
        EXPECT_EQ(filledIn(words.english, facts), told.english);
        EXPECT_TRUE(words.incomplete.empty()) << "a failed request lists no rows";
    }
}

// The terminal tells each kind of failure apart, as the window's detail does:
// a kind left without a line of its own would be told as "other".
TEST(EndingWords, EveryKindOfFailureHasALineOfItsOwn) {
    std::set<std::string_view> english;
    for (const Told& told : everyEnding) {
        if (told.failure == FetchFailure::none) continue;
        FetchOutcome outcome;
        outcome.failure = told.failure;
        EXPECT_TRUE(english.insert(endingWords(outcome).english).second)
            << endingWords(outcome).english;
    }
}

// Each way the search ends has its own line, with the window's words for each
// use it has and none for a use it never has, every mark filled: the count of
// places in both of the window's uses, the host where no rows are listed.
TEST(EndingWords, EverySearchEndingIsToldWhereItCanHappen) {
    std::set<std::string_view> english;
    for (const SearchTold& told : everySearchEnding) {
        SCOPED_TRACE(told.english);
        const EndingWords& words = endingWords(told.ending);
        EXPECT_EQ(std::get<SearchEnding>(words.ending), told.ending);
        EXPECT_TRUE(english.insert(words.english).second);
        EXPECT_EQ(filledIn(words.english, searchFacts), told.english);
        const std::string reason = filledIn(utf8(words.reason), searchFacts);
        const std::string detail = filledIn(utf8(words.detail), searchFacts);
        const std::string incomplete = filledIn(utf8(words.incomplete), searchFacts);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(incomplete.empty(), !told.besideRows) << incomplete;
        EXPECT_EQ(detail.empty(), !told.withoutRows) << detail;
        if (told.withoutRows) {
            EXPECT_NE(detail.find("h.example:80"), std::string::npos) << detail;
        }
        for (const std::string& shown : {reason, detail, incomplete})
            EXPECT_EQ(shown.find('{'), std::string::npos) << shown;
        if (told.ending == SearchEnding::placesGivenUp) {
            for (const std::string& shown : {reason, detail, incomplete})
                EXPECT_NE(shown.find(utf8(u8"37 处")), std::string::npos) << shown;
        }
    }
}

// A run that failed is told by its kind; a failure of no kind as the engine's.
TEST(EndingWords, EachFailureOfTheEngineHasItsEnding) {
    const std::pair<RegexFailureKind, SearchEnding> kinds[] = {
        {RegexFailureKind::patternRejected, SearchEnding::patternRejected},
        {RegexFailureKind::outOfMemory, SearchEnding::outOfMemory},
        {RegexFailureKind::engineError, SearchEnding::engineError},
        {RegexFailureKind::cancelled, SearchEnding::cancelled},
        {RegexFailureKind::none, SearchEnding::engineError},
    };
    for (const auto& [kind, ending] : kinds) EXPECT_EQ(searchEnding(kind), ending);
}

// What is put in is not read again: a host holding a mark stays as it came.
TEST(EndingWords, WordsPutInAreNotFilledAgain) {
    EXPECT_EQ(filledIn("at {host} ({status})", {.host = "{status}.example", .status = 503}),
              "at {status}.example (503)");
    EXPECT_EQ(filledIn("{status}{host}{", {.host = "{host}", .status = 7}), "7{host}{");
    EXPECT_EQ(
        filledIn("{found}: {places} at {offset}", {.places = 3, .offset = 9, .found = "{offset}"}),
        "{offset}: 3 at 9");
}

}  // namespace
