/*
 * Picks the table line that tells how a fetch or row search ended, and fills that line's marks. A
 * fetch outcome with a failure takes its kind's line, falling back to the line for other. One with
 * no failure takes the error page line whose status codes name its HTTP status with the fewest
 * "x". A search ending falls back to engineError's line. filledIn then puts the facts' values in
 * for the marks, left to right.
 */
#include "search/ending_words.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// clang-format off
constexpr EndingWords table[] = {
    {FetchFailure::couldNotConnect, u8"无法连接", u8"无法连接到 {host}", u8"", "could not connect to {host}"},
    {FetchFailure::hostNotFound, u8"找不到站点", u8"找不到站点 {host}", u8"", "could not find {host}"},
    {FetchFailure::timedOut, u8"连接超时", u8"{host} 在时限内没有应答", u8"", "timed out at {host}"},
    {FetchFailure::tooLarge, u8"响应过大", u8"{host} 的响应超过了大小上限", u8"", "sent a response over the size bound from {host}"},
    {FetchFailure::cutShort, u8"响应不完整", u8"{host} 的响应在中途断开", u8"", "cut the response short at {host}"},
    {FetchFailure::corruptBody, u8"响应损坏", u8"{host} 的响应已损坏", u8"", "sent a corrupt response from {host}"},
    {FetchFailure::notHttp, u8"站点回应无效", u8"{host} 的回应不是 HTTP", u8"", "answered in something other than HTTP at {host}"},
    {FetchFailure::tooManyRedirects, u8"重定向过多", u8"{host} 的重定向次数过多", u8"", "redirected too often at {host}"},
    {FetchFailure::refusedScheme, u8"不支持的地址类型", u8"{host} 的地址或其重定向不是 http 或 https", u8"", "is not an http(s) address, or redirects to one that is not, at {host}"},
    {FetchFailure::redirectRefused, u8"重定向被拒绝", u8"外部站点 {host} 重定向到了本机地址", u8"", "redirected from outside to this machine at {host}"},
    {FetchFailure::certificateNotTrusted, u8"证书无效", u8"{host} 的证书无法验证", u8"", "has a certificate that is not trusted at {host}"},
    {FetchFailure::proxyFailed, u8"代理失败", u8"经代理无法连接到 {host}", u8"", "could not be reached through the proxy at {host}"},
    {FetchFailure::cancelled, u8"已取消", u8"已取消对 {host} 的请求", u8"", "was cancelled at {host}"},
    {FetchFailure::other, u8"无法连接", u8"向 {host} 的请求没有完成", u8"", "failed at {host}"},
    {ErrorPage{"xxx"}, u8"站点错误 {status}", u8"{host} 的回应是错误页，页面中没有结果（HTTP {status}）", u8"", "the site answered HTTP {status} without rows"},
    {SearchEnding::timedOut, u8"匹配超时", u8"{host} 的页面的行搜索超过了时限，没有找到结果", u8"行搜索超过了时限，其后的结果缺失", "matching timed out, {found} after the cut are missing"},
    {SearchEnding::placesGivenUp, u8"{places} 处超出匹配限制", u8"{host} 的页面中{places} 处行搜索超出了匹配引擎的限制（回溯次数、递归深度或内存），这些位置的结果可能缺失，没有找到结果", u8"{places} 处行搜索超出了匹配引擎的限制（回溯次数、递归深度或内存），这些位置的结果可能缺失", "start positions skipped at the matcher's limits: {places}"},
    {SearchEnding::zeroByte, u8"页面含空字符", u8"", u8"页面含空字符，其后的内容没有读取", "cut at the NUL byte at offset {offset}, {found} after it are missing"},
    {SearchEnding::patternRejected, u8"匹配出错", u8"{host} 的页面的行搜索出错", u8"", "pattern rejected"},
    {SearchEnding::outOfMemory, u8"匹配出错", u8"{host} 的页面的行搜索出错", u8"", "matching ran out of memory"},
    {SearchEnding::engineError, u8"匹配出错", u8"{host} 的页面的行搜索出错", u8"", "matching failed in the engine"},
    {SearchEnding::cancelled, u8"已取消", u8"已取消{host} 的页面的行搜索", u8"", "matching was cancelled"},
};
// clang-format on

constexpr int anyDigitCount = std::numeric_limits<int>::max();

// How many "x" the code in `statuses` that names `status` has; anyDigitCount
// when none names it.
int wildcards(std::string_view statuses, std::string_view status) {
    // Stays anyDigitCount when no code names the status, so any naming line beats it.
    int fewest = anyDigitCount;
    while (!statuses.empty()) {
        // find gives npos when no space is left; clamping to the size takes the last code whole.
        const std::size_t end = std::min(statuses.find(' '), statuses.size());
        const std::string_view code = statuses.substr(0, end);
        // Skips the code and its space; the clamp stops at the end after a last code with no space
        // after it.
        statuses.remove_prefix(std::min(end + 1, statuses.size()));
        // Only codes of the status's length can name it. For "5xx 404" and "503", "5xx" names it
        // with 2 and "404" fails at its first character.
        if (code.size() != status.size()) continue;
        int count = 0;
        bool names = true;
        for (std::size_t i = 0; i < code.size() && names; ++i) {
            if (code[i] == 'x') ++count;
            // A mismatch ends the loop, so count is used only when every character agreed.
            names = code[i] == 'x' || code[i] == status[i];
        }
        if (names) fewest = std::min(fewest, count);
    }
    return fewest;
}

// The line for `kind`, or, when it has none, the line for `fallback`.
template <typename Kind>
const EndingWords& lineFor(Kind kind, Kind fallback) {
    // Every line is looked at, so the kind's own line wins over the fallback wherever either
    // stands in the table.
    const EndingWords* found = nullptr;
    for (const EndingWords& line : table) {
        const auto* named = std::get_if<Kind>(&line.ending);
        // The fallback is taken only while nothing is found. A later exact line replaces it, and
        // an earlier one keeps it from being taken.
        if (named && (*named == kind || (!found && *named == fallback))) found = &line;
    }
    // Needs a line for `kind` or for `fallback` in the table.
    return *found;
}

const EndingWords& failureWords(FetchFailure failure) {
    return lineFor(failure, FetchFailure::other);
}

// The error page line naming `status` most closely. A status past three
// digits is told by the line for any status ("xxx"); failing that, as a
// request that did not complete.
const EndingWords& errorPageWords(long status) {
    // A status not of three digits, such as 42, 1000 or -1, becomes "xxx". Only a code of three
    // "x" can name that.
    std::string digits = std::to_string(status);
    if (digits.size() != 3) digits = "xxx";
    const EndingWords* found = nullptr;
    int fewest = anyDigitCount;
    for (const EndingWords& line : table) {
        const auto* page = std::get_if<ErrorPage>(&line.ending);
        if (!page) continue;
        const int count = wildcards(page->statuses, digits);
        // Strict less-than keeps the earlier line when two name the status with the same count.
        if (count < fewest) {
            found = &line;
            fewest = count;
        }
    }
    // With no error page line naming it, the status is told like a request that did not complete.
    return found ? *found : failureWords(FetchFailure::other);
}

// The value each mark stands for in `facts`.
struct Mark {
    std::string_view name;
    std::string value;
};

}  // namespace

const EndingWords& endingWords(const FetchOutcome& outcome) {
    // No failure means a response came, so it is worded by its status.
    if (outcome.failure == FetchFailure::none) return errorPageWords(outcome.httpStatus);
    return failureWords(outcome.failure);
}

const EndingWords& endingWords(SearchEnding ending) {
    return lineFor(ending, SearchEnding::engineError);
}

SearchEnding searchEnding(RegexFailureKind failure) {
    // none and engineError both fall to engineError below.
    switch (failure) {
        case RegexFailureKind::patternRejected:
            return SearchEnding::patternRejected;
        case RegexFailureKind::outOfMemory:
            return SearchEnding::outOfMemory;
        case RegexFailureKind::cancelled:
            return SearchEnding::cancelled;
        case RegexFailureKind::engineError:
        case RegexFailureKind::none:
            break;
    }
    return SearchEnding::engineError;
}

std::string filledIn(std::string_view words, const EndingFacts& facts) {
    // Each value is made once per call, whether or not its mark appears.
    const Mark marks[] = {
        {"{host}", std::string(facts.host)},        {"{status}", std::to_string(facts.status)},
        {"{places}", std::to_string(facts.places)}, {"{offset}", std::to_string(facts.offset)},
        {"{found}", std::string(facts.found)},
    };
    std::string filled;
    while (!words.empty()) {
        // The first mark whose name starts the rest of the words. No mark's name starts another's,
        // so the order does not matter.
        const Mark* mark = std::find_if(std::begin(marks), std::end(marks), [words](const Mark& m) {
            return words.starts_with(m.name);
        });
        if (mark != std::end(marks)) {
            filled += mark->value;
            // Moving past the mark leaves its value unread. With host "{status}", "{host}!" gives
            // "{status}!".
            words.remove_prefix(mark->name.size());
        } else {
            // Anything that is not a mark is copied one byte at a time, so multibyte text passes
            // through unchanged.
            filled += words.front();
            words.remove_prefix(1);
        }
    }
    return filled;
}
