#include "net/curl_request.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "net/curl_library.h"
#include "net/fetch_url.h"
#include "text/ascii.h"

namespace {

// Some sites serve other markup, or nothing, to clients that do not look
// like a browser.
constexpr const char* browserUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0";

template <typename Value>
void setOption(CURL* curl, CURLoption option, Value value) {
    curlLibrary()->easySetopt(curl, option, value);
}

// ---- Body ------------------------------------------------------------------

// Collects a response body as libcurl delivers it (already decompressed).
struct BodySink {
    explicit BodySink(std::size_t bound) : maxBytes(bound) {}

    std::string text;          // the body up to its first zero byte
    std::size_t received = 0;  // every byte delivered, for the size bound
    std::size_t maxBytes;
    bool cut = false;       // a zero byte was seen; later bytes are not kept
    bool tooLarge = false;  // the transfer ended at the size bound
};

void keepUntilZero(BodySink& sink, std::string_view bytes) {
    if (sink.cut) return;
    const std::size_t zero = bytes.find('\0');
    sink.cut = zero != std::string_view::npos;
    sink.text.append(bytes.substr(0, zero));
}

// What the running transfer has delivered; read by the window while it waits.
std::atomic<std::uint64_t> bodyBytesReceived{0};

// CURLOPT_WRITEFUNCTION for a BodySink passed as CURLOPT_WRITEDATA. Ends the
// transfer once more than maxBytes arrive, counting the bytes after a zero
// byte too, so a huge body cannot run on unseen.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& sink = *static_cast<BodySink*>(userData);
    const std::size_t bytes = size * count;  // size is always 1 for body data
    if (bytes > sink.maxBytes - sink.received) {
        sink.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    sink.received += bytes;
    bodyBytesReceived.store(sink.received, std::memory_order_relaxed);
    try {
        keepUntilZero(sink, std::string_view(data, bytes));
    } catch (...) {
        // No exception may cross libcurl's C frames; ending the transfer
        // gives the empty text every failure gives.
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

// ---- Stalls ----------------------------------------------------------------

// Ends a transfer that moves no body byte for too long. libcurl's own
// low-speed limit averages over a window, so a body that stops after a quick
// start runs on well past the limit; this watches the byte counts themselves.
struct StallWatch {
    explicit StallWatch(std::chrono::milliseconds stallLimit)
        : limit(stallLimit), lastMove(std::chrono::steady_clock::now()) {}

    std::chrono::milliseconds limit;
    std::chrono::steady_clock::time_point lastMove;  // the request's start, then the last byte
    curl_off_t lastBytes = 0;                        // received plus sent
    bool stalled = false;                            // the transfer ended for it
};

// CURLOPT_XFERINFOFUNCTION for a StallWatch passed as CURLOPT_XFERINFODATA.
// libcurl calls it also while nothing moves, so a stall is seen shortly after
// the limit.
int checkStall(void* userData, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& watch = *static_cast<StallWatch*>(userData);
    const auto now = std::chrono::steady_clock::now();
    const curl_off_t bytes = downloaded + uploaded;
    if (bytes != watch.lastBytes) {
        watch.lastBytes = bytes;
        watch.lastMove = now;
        return 0;
    }
    watch.stalled = now - watch.lastMove > watch.limit;
    return watch.stalled ? 1 : 0;
}

// See setTrustedCaFile; read by the worker, set while no request runs.
std::string trustedCaFile;

// ---- Method and headers ----------------------------------------------------

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const noexcept { curlLibrary()->slistFreeAll(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// True for "post" in any letter case; every other method, the empty one
// included, is sent as GET.
bool isPostMethod(std::string_view method) {
    return equalsIgnoringAsciiCase(method, "post");
}

void append(CurlSlist& list, const std::string& line) {
    curl_slist* head = curlLibrary()->slistAppend(list.get(), line.c_str());
    if (!head) throw std::bad_alloc();
    // Appending keeps the head; only the first append creates it.
    if (!list) list.reset(head);
}

// The headers fetchUrl sets, in the order they leave: for GET Content-Type
// and Accept-Language; for POST Content-Type, Content-Length (bodyBytes) and
// Accept-Language. The list also removes libcurl's own "Expect:" header,
// which a POST body would otherwise bring.
CurlSlist requestHeaders(bool post, std::size_t bodyBytes) {
    CurlSlist list;
    if (post) {
        append(list, "Content-Type: application/x-www-form-urlencoded");
        append(list, "Content-Length: " + std::to_string(bodyBytes));
    } else {
        append(list, "Content-Type: text/XML");
    }
    append(list, "Accept-Language: zh-cn");
    // A bare "Name:" line tells libcurl to leave that header out.
    append(list, "Expect:");
    return list;
}

// ---- Proxy -----------------------------------------------------------------

// The scheme of `url`, lower-cased; empty when it has none.
std::string schemeOf(std::string_view url) {
    const std::size_t end = url.find("://");
    return end == std::string_view::npos ? std::string() : asciiLowered(url.substr(0, end));
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The proxy the environment names for `scheme`, read as libcurl reads it:
// http_proxy in lower case only (a web server's CGI sets HTTP_PROXY from a
// request header), https_proxy or HTTPS_PROXY, then all_proxy or ALL_PROXY.
std::string environmentProxy(const std::string& scheme) {
    std::string proxy;
    if (scheme == "http") proxy = environment("http_proxy");
    if (scheme == "https") {
        proxy = environment("https_proxy");
        if (proxy.empty()) proxy = environment("HTTPS_PROXY");
    }
    if (proxy.empty()) proxy = environment("all_proxy");
    if (proxy.empty()) proxy = environment("ALL_PROXY");
    return proxy;
}

// Loopback addresses never go through a proxy, as in the browsers: a proxy
// elsewhere cannot reach this machine's own servers.
constexpr const char* loopbackHosts = "localhost,127.0.0.0/8,::1";

// The hosts that go direct: the environment's no_proxy (or NO_PROXY) and loopback.
std::string directHosts() {
    std::string hosts = environment("no_proxy");
    if (hosts.empty()) hosts = environment("NO_PROXY");
    if (hosts == "*") return hosts;
    return hosts.empty() ? loopbackHosts : hosts + "," + loopbackHosts;
}

// How this request is routed, read from the environment once per request.
struct Route {
    std::string proxy;        // empty: none
    std::string directHosts;  // see directHosts()
};

Route routeOf(std::string_view url) {
    return {environmentProxy(schemeOf(url)), directHosts()};
}

// The host of a "host:port" (brackets of an IPv6 address removed), lower-cased.
std::string hostName(std::string_view hostAndPort) {
    if (hostAndPort.starts_with('['))
        return std::string(hostAndPort.substr(1, hostAndPort.find(']') - 1));
    return asciiLowered(hostAndPort.substr(0, hostAndPort.rfind(':')));
}

// Whether `host` goes direct by the route's direct hosts: loopback, "*", or an
// entry that is the host or a domain it lies in. Used to tell a failing proxy
// from a failing site; libcurl itself decides the route.
bool goesDirect(const std::string& host, std::string_view directHosts) {
    if (host == "localhost" || host == "::1" || host.starts_with("127.")) return true;
    if (directHosts == "*") return true;
    std::string_view rest = directHosts;
    while (!rest.empty()) {
        const std::size_t comma = rest.find_first_of(", ");
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (entry.starts_with('.')) entry.remove_prefix(1);
        if (entry.empty()) continue;
        const std::string domain = asciiLowered(entry);
        if (host == domain || (host.size() > domain.size() && host.ends_with("." + domain)))
            return true;
    }
    return false;
}

// ---- Options ---------------------------------------------------------------

CURL* ensureHttpObject() {
    if (!httpObject) httpObject.reset(curlLibrary()->easyInit());
    return httpObject.get();
}

void setTransportOptions(CURL* curl, const RequestBounds& bounds, const Route& route) {
    setOption(curl, CURLOPT_NOSIGNAL, 1L);
    // Only web pages: no file:, ftp: or other scheme, also not after a redirect.
    setOption(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(curl, CURLOPT_MAXREDIRS, bounds.maxRedirects);
    // A POST stays a POST with its body on every redirect, so the
    // Content-Length we set always matches what is sent.
    setOption(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // Send the address unchanged; a keyword of ".." must not climb the path.
    setOption(curl, CURLOPT_PATH_AS_IS, 1L);
    setOption(curl, CURLOPT_USERAGENT, browserUserAgent);
    setOption(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // The environment's proxy, set here so that loopback can be kept from it.
    setOption(curl, CURLOPT_PROXY, route.proxy.c_str());
    setOption(curl, CURLOPT_NOPROXY, route.directHosts.c_str());
    if (!trustedCaFile.empty()) setOption(curl, CURLOPT_CAINFO, trustedCaFile.c_str());
}

void setTimeOptions(CURL* curl, const RequestBounds& bounds, StallWatch& watch) {
    setOption(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(bounds.connectTimeout.count()));
    long totalMs = static_cast<long>(bounds.totalTimeout.count());
    // fetchUrl has written the slot: a timeout it was given, or infiniteTimeout.
    if (requestTimeoutMs != infiniteTimeout)
        totalMs = std::min(totalMs, static_cast<long>(requestTimeoutMs));
    setOption(curl, CURLOPT_TIMEOUT_MS, totalMs);
    setOption(curl, CURLOPT_NOPROGRESS, 0L);
    setOption(curl, CURLOPT_XFERINFOFUNCTION, checkStall);
    setOption(curl, CURLOPT_XFERINFODATA, &watch);
}

void setMethodOptions(CURL* curl, bool post) {
    if (!post) {
        setOption(curl, CURLOPT_HTTPGET, 1L);
        return;
    }
    setOption(curl, CURLOPT_POST, 1L);
    setOption(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody.size()));
    setOption(curl, CURLOPT_POSTFIELDS, requestBody.c_str());
}

void setBodyOptions(CURL* curl, const RequestBounds& bounds, BodySink& sink) {
    // Refuses a declared length over the bound before the body comes;
    // collectBody catches the rest (no length given, or a compressed body).
    setOption(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bounds.maxBodyBytes));
    setOption(curl, CURLOPT_WRITEFUNCTION, collectBody);
    setOption(curl, CURLOPT_WRITEDATA, &sink);
}

// ---- Transfer --------------------------------------------------------------

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const noexcept { curlLibrary()->multiCleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// Kept between requests: it holds the open connections, so a server that
// keeps them open is reached over the same one. The worker owns it while a
// request runs; cancelFetch only wakes it, under the lock.
CurlMulti requestMulti;
std::mutex wakeMutex;
CURLM* wakeTarget = nullptr;
std::atomic<bool> cancelRequested{false};

// How often the transfer loop looks up when nothing happens; cancelFetch
// wakes it at once anyway.
constexpr int pollMs = 1000;

// The transfer, run on the worker's own multi handle so that cancelFetch can
// wake it from its wait and end it at once.
CURLcode transfer(CURLM* multi, CURL* curl, bool& cancelled) {
    const CurlLibrary& lib = *curlLibrary();
    if (lib.multiAddHandle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    {
        const std::lock_guard lock(wakeMutex);
        wakeTarget = multi;
    }
    CURLcode result = CURLE_OK;
    for (bool done = false; !done;) {
        if (cancelRequested.load()) {
            cancelled = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (lib.multiPerform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (const CURLMsg* message = lib.multiInfoRead(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                result = message->data.result;
                done = true;
            }
        }
        if (!done) lib.multiPoll(multi, nullptr, 0, pollMs, nullptr);
    }
    {
        const std::lock_guard lock(wakeMutex);
        wakeTarget = nullptr;
    }
    lib.multiRemoveHandle(multi, curl);
    return result;
}

// ---- Outcome ---------------------------------------------------------------

// "host:port" of a URL, the port from the scheme when the URL names none;
// empty for what is not an http(s) address.
std::string hostAndPort(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    std::string_view authority = url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty()) return {};
    const std::size_t colon = authority.rfind(':');
    const bool hasPort = colon != std::string_view::npos &&
                         (authority.front() != '[' || authority.rfind(']') < colon);
    if (hasPort) return std::string(authority);
    const std::string scheme = schemeOf(url);
    if (scheme == "http") return std::string(authority) + ":80";
    if (scheme == "https") return std::string(authority) + ":443";
    return std::string(authority);
}

FetchFailure failureOf(CURLcode result, const BodySink& sink, const StallWatch& watch,
                       bool cancelled) {
    switch (result) {
        case CURLE_OK:
            return FetchFailure::none;
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SEND_ERROR:
            return FetchFailure::couldNotConnect;
        case CURLE_COULDNT_RESOLVE_HOST:
            return FetchFailure::hostNotFound;
        case CURLE_OPERATION_TIMEDOUT:
            return FetchFailure::timedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return FetchFailure::tooLarge;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return FetchFailure::cutShort;
        case CURLE_TOO_MANY_REDIRECTS:
            return FetchFailure::tooManyRedirects;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return FetchFailure::refusedScheme;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return FetchFailure::certificateNotTrusted;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_PROXY:
            return FetchFailure::proxyFailed;
        case CURLE_WRITE_ERROR:
            return sink.tooLarge ? FetchFailure::tooLarge : FetchFailure::other;
        case CURLE_ABORTED_BY_CALLBACK:
            if (cancelled) return FetchFailure::cancelled;
            return watch.stalled ? FetchFailure::timedOut : FetchFailure::other;
        default:
            return FetchFailure::other;
    }
}

// A connection that fails on the way to a proxy, or a tunnel the proxy
// refuses, is the proxy's failure, not the site's.
FetchFailure viaProxy(FetchFailure failure, CURL* curl) {
    long connectCode = 0;
    curlLibrary()->easyGetinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    if (failure == FetchFailure::couldNotConnect || connectCode >= 400)
        return FetchFailure::proxyFailed;
    return failure;
}

FetchOutcome outcomeOf(CURL* curl, CURLcode result, const char* errorText, const BodySink& sink,
                       const StallWatch& watch, bool cancelled, const Route& route) {
    FetchOutcome outcome;
    outcome.failure = failureOf(result, sink, watch, cancelled);
    outcome.host = hostAndPort(requestUrl);
    const bool proxied =
        !route.proxy.empty() && !goesDirect(hostName(outcome.host), route.directHosts);
    if (proxied && result != CURLE_OK) outcome.failure = viaProxy(outcome.failure, curl);
    long status = 0;
    if (curlLibrary()->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        outcome.httpStatus = status;
    if (outcome.failure == FetchFailure::cancelled) {
        outcome.message = "cancelled";
    } else if (result != CURLE_OK) {
        outcome.message = errorText[0] != '\0' ? errorText : curlLibrary()->easyStrerror(result);
    }
    return outcome;
}

}  // namespace

void performRequest() {
    const CurlLibrary* lib = curlLibrary();
    if (!lib) {
        responseOutcome = {FetchFailure::other, 0, hostAndPort(requestUrl), "libcurl not found"};
        return;
    }
    if (!requestMulti) requestMulti.reset(lib->multiInit());
    CURL* curl = ensureHttpObject();
    if (!curl || !requestMulti) {
        responseOutcome = {FetchFailure::other, 0, hostAndPort(requestUrl), "out of memory"};
        return;
    }
    const RequestBounds bounds = requestBounds();
    const bool post = isPostMethod(requestMethod);
    const CurlSlist headers = requestHeaders(post, requestBody.size());
    BodySink sink(bounds.maxBodyBytes);
    StallWatch watch(bounds.stallTimeout);
    char errorText[CURL_ERROR_SIZE] = {};
    const Route route = routeOf(requestUrl);

    setOption(curl, CURLOPT_URL, requestUrl.c_str());
    setTransportOptions(curl, bounds, route);
    setTimeOptions(curl, bounds, watch);
    setMethodOptions(curl, post);
    setOption(curl, CURLOPT_HTTPHEADER, headers.get());
    setBodyOptions(curl, bounds, sink);
    setOption(curl, CURLOPT_ERRORBUFFER, errorText);

    bool cancelled = false;
    const CURLcode result = transfer(requestMulti.get(), curl, cancelled);
    responseOutcome = outcomeOf(curl, result, errorText, sink, watch, cancelled, route);
    // Drop the pointers to this request's locals; the open connections stay.
    lib->easyReset(curl);
    responseText = result == CURLE_OK ? std::move(sink.text) : std::string();
}

void setTrustedCaFile(std::string path) {
    trustedCaFile = std::move(path);
}

void armCancel() {
    cancelRequested.store(false);
    bodyBytesReceived.store(0, std::memory_order_relaxed);
}

std::uint64_t fetchBytesReceived() {
    return bodyBytesReceived.load(std::memory_order_relaxed);
}

void cancelFetch() {
    cancelRequested.store(true);
    const std::lock_guard lock(wakeMutex);
    if (wakeTarget) curlLibrary()->multiWakeup(wakeTarget);
}

void releaseTransferState() {
    requestMulti.reset();
}
