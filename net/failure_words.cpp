/*
 * Maps each kind of FetchFailure to its words from a fixed table. Each entry is a function-local
 * static, built on the first call and kept for the rest of the run, so the returned reference and
 * its views stay valid after the call. The switch picks the entry by kind.
 */
#include "net/failure_words.h"

const FailureWords& failureWords(FetchFailure failure) {
    // none is for a request that got an error status and a page without rows, so its words speak
    // of an error page rather than of a failed transfer.
    static const FailureWords none{u8"站点错误", u8"{} 的回应是错误页，页面中没有结果",
                                   "answered with an error page at"};
    static const FailureWords couldNotConnect{u8"无法连接", u8"无法连接到 {}",
                                              "could not connect to"};
    static const FailureWords hostNotFound{u8"找不到站点", u8"找不到站点 {}", "could not find"};
    static const FailureWords timedOut{u8"连接超时", u8"{} 在时限内没有应答", "timed out at"};
    static const FailureWords tooLarge{u8"响应过大", u8"{} 的响应超过了大小上限",
                                       "sent a response over the size bound from"};
    static const FailureWords cutShort{u8"响应不完整", u8"{} 的响应在中途断开",
                                       "cut the response short at"};
    static const FailureWords corruptBody{u8"响应损坏", u8"{} 的响应已损坏",
                                          "sent a corrupt response from"};
    static const FailureWords notHttp{u8"站点回应无效", u8"{} 的回应不是 HTTP",
                                      "answered in something other than HTTP at"};
    static const FailureWords tooManyRedirects{u8"重定向过多", u8"{} 的重定向次数过多",
                                               "redirected too often at"};
    static const FailureWords refusedScheme{
        u8"不支持的地址类型", u8"{} 的地址或其重定向不是 http 或 https",
        "is not an http(s) address, or redirects to one that is not, at"};
    static const FailureWords redirectRefused{u8"重定向被拒绝", u8"外部站点 {} 重定向到了本机地址",
                                              "redirected from outside to this machine at"};
    static const FailureWords certificateNotTrusted{u8"证书无效", u8"{} 的证书无法验证",
                                                    "has a certificate that is not trusted at"};
    static const FailureWords proxyFailed{u8"代理失败", u8"经代理无法连接到 {}",
                                          "could not be reached through the proxy at"};
    static const FailureWords cancelled{u8"已取消", u8"已取消对 {} 的请求", "was cancelled at"};
    // other shares its short reason with couldNotConnect and differs only in its detail and
    // English, so the window's short label alone cannot tell these two apart.
    static const FailureWords other{u8"无法连接", u8"向 {} 的请求没有完成", "failed at"};
    switch (failure) {
        case FetchFailure::none:
            return none;
        case FetchFailure::couldNotConnect:
            return couldNotConnect;
        case FetchFailure::hostNotFound:
            return hostNotFound;
        case FetchFailure::timedOut:
            return timedOut;
        case FetchFailure::tooLarge:
            return tooLarge;
        case FetchFailure::cutShort:
            return cutShort;
        case FetchFailure::corruptBody:
            return corruptBody;
        case FetchFailure::notHttp:
            return notHttp;
        case FetchFailure::tooManyRedirects:
            return tooManyRedirects;
        case FetchFailure::refusedScheme:
            return refusedScheme;
        case FetchFailure::redirectRefused:
            return redirectRefused;
        case FetchFailure::certificateNotTrusted:
            return certificateNotTrusted;
        case FetchFailure::proxyFailed:
            return proxyFailed;
        case FetchFailure::cancelled:
            return cancelled;
        // other breaks out instead of returning, so it and any value the switch does not name
        // share the final return. With no default case, a compiler can still warn when a new
        // FetchFailure is missing from the switch.
        case FetchFailure::other:
            break;
    }
    return other;
}
