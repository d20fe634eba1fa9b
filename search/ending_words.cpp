#include "search/ending_words.h"

#include <algorithm>
#include <limits>

namespace {

// clang-format off
constexpr EndingWords table[] = {
    {FetchFailure::couldNotConnect, u8"无法连接", u8"无法连接到 {host}", "could not connect to {host}"},
    {FetchFailure::hostNotFound, u8"找不到站点", u8"找不到站点 {host}", "could not find {host}"},
    {FetchFailure::timedOut, u8"连接超时", u8"{host} 在时限内没有应答", "timed out at {host}"},
    {FetchFailure::tooLarge, u8"响应过大", u8"{host} 的响应超过了大小上限", "sent a response over the size bound from {host}"},
    {FetchFailure::cutShort, u8"响应不完整", u8"{host} 的响应在中途断开", "cut the response short at {host}"},
    {FetchFailure::corruptBody, u8"响应损坏", u8"{host} 的响应已损坏", "sent a corrupt response from {host}"},
    {FetchFailure::notHttp, u8"站点回应无效", u8"{host} 的回应不是 HTTP", "answered in something other than HTTP at {host}"},
    {FetchFailure::tooManyRedirects, u8"重定向过多", u8"{host} 的重定向次数过多", "redirected too often at {host}"},
    {FetchFailure::refusedScheme, u8"不支持的地址类型", u8"{host} 的地址或其重定向不是 http 或 https", "is not an http(s) address, or redirects to one that is not, at {host}"},
    {FetchFailure::redirectRefused, u8"重定向被拒绝", u8"外部站点 {host} 重定向到了本机地址", "redirected from outside to this machine at {host}"},
    {FetchFailure::certificateNotTrusted, u8"证书无效", u8"{host} 的证书无法验证", "has a certificate that is not trusted at {host}"},
    {FetchFailure::proxyFailed, u8"代理失败", u8"经代理无法连接到 {host}", "could not be reached through the proxy at {host}"},
    {FetchFailure::cancelled, u8"已取消", u8"已取消对 {host} 的请求", "was cancelled at {host}"},
    {FetchFailure::other, u8"无法连接", u8"向 {host} 的请求没有完成", "failed at {host}"},
    {ErrorPage{"xxx"}, u8"站点错误 {status}", u8"{host} 的回应是错误页，页面中没有结果（HTTP {status}）", "the site answered HTTP {status} without rows"},
};
// clang-format on

constexpr int anyDigitCount = std::numeric_limits<int>::max();

// How many "x" the code in `statuses` that names `status` has; anyDigitCount
// when none names it.
int wildcards(std::string_view statuses, std::string_view status) {
    int fewest = anyDigitCount;
    while (!statuses.empty()) {
        const std::size_t end = std::min(statuses.find(' '), statuses.size());
        const std::string_view code = statuses.substr(0, end);
        statuses.remove_prefix(std::min(end + 1, statuses.size()));
        if (code.size() != status.size()) continue;
        int count = 0;
        bool names = true;
        for (std::size_t i = 0; i < code.size() && names; ++i) {
            if (code[i] == 'x') ++count;
            names = code[i] == 'x' || code[i] == status[i];
        }
        if (names) fewest = std::min(fewest, count);
    }
    return fewest;
}

const EndingWords& failureWords(FetchFailure failure) {
    const EndingWords* found = nullptr;
    for (const EndingWords& line : table) {
        const auto* kind = std::get_if<FetchFailure>(&line.ending);
        if (kind && (*kind == failure || (!found && *kind == FetchFailure::other))) found = &line;
    }
    return *found;
}

// The error page line naming `status` most closely. A status past three
// digits is told by the line for any status ("xxx"); failing that, as a
// request that did not complete.
const EndingWords& errorPageWords(long status) {
    std::string digits = std::to_string(status);
    if (digits.size() != 3) digits = "xxx";
    const EndingWords* found = nullptr;
    int fewest = anyDigitCount;
    for (const EndingWords& line : table) {
        const auto* page = std::get_if<ErrorPage>(&line.ending);
        if (!page) continue;
        const int count = wildcards(page->statuses, digits);
        if (count < fewest) {
            found = &line;
            fewest = count;
        }
    }
    return found ? *found : failureWords(FetchFailure::other);
}

// One pass over `words`, so that nothing put in is read as a mark again.
template <typename Char>
std::basic_string<Char> fill(std::basic_string_view<Char> words, std::basic_string_view<Char> host,
                             long status) {
    static constexpr Char hostMark[] = {'{', 'h', 'o', 's', 't', '}', 0};
    static constexpr Char statusMark[] = {'{', 's', 't', 'a', 't', 'u', 's', '}', 0};
    const std::basic_string_view<Char> marks[] = {hostMark, statusMark};
    const std::string digits = std::to_string(status);
    const std::basic_string<Char> values[] = {
        std::basic_string<Char>(host), std::basic_string<Char>(digits.begin(), digits.end())};
    std::basic_string<Char> filled;
    while (!words.empty()) {
        std::size_t mark = 0;
        while (mark < 2 && !words.starts_with(marks[mark])) ++mark;
        if (mark < 2) {
            filled += values[mark];
            words.remove_prefix(marks[mark].size());
        } else {
            filled += words.front();
            words.remove_prefix(1);
        }
    }
    return filled;
}

}  // namespace

const EndingWords& endingWords(const FetchOutcome& outcome) {
    if (outcome.failure == FetchFailure::none) return errorPageWords(outcome.httpStatus);
    return failureWords(outcome.failure);
}

std::string filledIn(std::string_view words, std::string_view host, long status) {
    return fill(words, host, status);
}

std::u8string filledIn(std::u8string_view words, std::u8string_view host, long status) {
    return fill(words, host, status);
}
