#include "net/curl_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string.h>  // strdup

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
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

// See setFetchFaults; read by the worker, set while no request runs.
FetchFaults faults;

// ---- Memory ----------------------------------------------------------------

// libcurl's allocations for the running request: counted, so that a test can
// fail each in turn, and watched, so that a request during which one failed
// is not trusted whatever libcurl made of it. libcurl allocates on the worker
// and on its resolver threads alike.
std::atomic<bool> countingAllocations{false};
std::atomic<std::size_t> allocationsCounted{0};
std::atomic<std::size_t> failingAllocation{0};
std::atomic<bool> allocationFailed{false};

// Counts one allocation; false for the one FetchFaults makes fail.
bool allocationAllowed() {
    if (!countingAllocations.load(std::memory_order_relaxed)) return true;
    const std::size_t number = allocationsCounted.fetch_add(1, std::memory_order_relaxed) + 1;
    return number != failingAllocation.load(std::memory_order_relaxed);
}

void* noted(void* memory, std::size_t bytes) {
    if (!memory && bytes != 0) allocationFailed.store(true, std::memory_order_relaxed);
    return memory;
}

void* curlMalloc(std::size_t bytes) {
    return noted(allocationAllowed() ? std::malloc(bytes) : nullptr, bytes);
}

void curlFree(void* memory) {
    std::free(memory);
}

void* curlRealloc(void* memory, std::size_t bytes) {
    return noted(allocationAllowed() ? std::realloc(memory, bytes) : nullptr, bytes);
}

char* curlStrdup(const char* text) {
    return static_cast<char*>(noted(allocationAllowed() ? ::strdup(text) : nullptr, 1));
}

void* curlCalloc(std::size_t count, std::size_t bytes) {
    return noted(allocationAllowed() ? std::calloc(count, bytes) : nullptr, count * bytes);
}

// Counts libcurl's allocations from the request's start to its end.
class CountedAllocations {
public:
    CountedAllocations() {
        allocationsCounted.store(0);
        allocationFailed.store(false);
        countingAllocations.store(true);
    }
    ~CountedAllocations() { countingAllocations.store(false); }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;
};

// ---- Options ---------------------------------------------------------------

// Sets options on a handle and keeps the first that libcurl refuses. Each
// option makes the request what fetchUrl promises (bounded, web schemes only,
// shaped like a browser's), so a request that misses one is not sent at all;
// a libcurl too old to know an option refuses it.
class OptionSetter {
public:
    explicit OptionSetter(CURL* curl) : curl_(curl) {}

    template <typename Value>
    void set(CURLoption option, const char* name, Value value) {
        if (refusedName_) return;
        const CURLcode code = faults.refusedOption == option
                                  ? CURLE_UNKNOWN_OPTION
                                  : curlLibrary()->easySetopt(curl_, option, value);
        if (code == CURLE_OK) return;
        refusedName_ = name;
        refusal_ = code;
    }

    bool refused() const { return refusedName_ != nullptr; }

    // The option refused, the library's version and libcurl's words.
    std::string refusal() const {
        const CurlLibrary& lib = *curlLibrary();
        return std::string(refusedName_) + " refused by libcurl " +
               lib.versionInfo(CURLVERSION_NOW)->version + ": " + lib.easyStrerror(refusal_);
    }

private:
    CURL* curl_;
    const char* refusedName_ = nullptr;
    CURLcode refusal_ = CURLE_OK;
};

// The option's own name goes into the message of a refusal.
#define SET_OPTION(setter, option, value) (setter).set(option, #option, value)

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

// ---- Addresses -------------------------------------------------------------

// The scheme of `url`, lower-cased; empty when it has none.
std::string schemeOf(std::string_view url) {
    const std::size_t end = url.find("://");
    return end == std::string_view::npos ? std::string() : asciiLowered(url.substr(0, end));
}

bool isWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// The host and port of an address as it writes them (an IPv6 host keeps its
// brackets; the port is empty when it names none); nullopt when it has no
// host. An address without "scheme://" is read from its start, as libcurl
// reads it when it guesses the scheme.
struct Authority {
    std::string_view host;
    std::string_view port;
};

std::optional<Authority> authorityOf(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    std::string_view authority =
        schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty()) return std::nullopt;
    const std::size_t colon = authority.rfind(':');
    const bool hasPort = colon != std::string_view::npos &&
                         (authority.front() != '[' || authority.rfind(']') < colon);
    if (!hasPort) return Authority{authority, {}};
    return Authority{authority.substr(0, colon), authority.substr(colon + 1)};
}

// "host:port" of a URL, the port from the scheme when the URL names none;
// empty for what is not an http(s) address.
std::string hostAndPort(std::string_view url) {
    const std::optional<Authority> authority = authorityOf(url);
    if (!authority || url.find("://") == std::string_view::npos) return {};
    const std::string host(authority->host);
    if (!authority->port.empty()) return host + ":" + std::string(authority->port);
    const std::string scheme = schemeOf(url);
    if (scheme == "http") return host + ":80";
    if (scheme == "https") return host + ":443";
    return host;
}

// An IP address in network byte order: 4 bytes for IPv4, 16 for IPv6.
struct IpAddress {
    int family = AF_INET;
    std::array<unsigned char, 16> bytes{};
};

// A host written as an address: IPv4 in any form libcurl reads as one (it
// normalises 127.1 or 0x7f.0.0.1 as inet_aton does), or IPv6 in brackets.
std::optional<IpAddress> hostAddress(std::string_view host) {
    IpAddress address;
    if (host.starts_with('[') && host.ends_with(']')) {
        const std::string inner(host.substr(1, host.size() - 2));
        address.family = AF_INET6;
        if (inet_pton(AF_INET6, inner.c_str(), address.bytes.data()) != 1) return std::nullopt;
        return address;
    }
    // inet_aton would also take a dotted number followed by a space and more.
    if (host.empty() || host.find_first_not_of("0123456789abcdefx.") != std::string_view::npos)
        return std::nullopt;
    const std::string text(host);
    in_addr ipv4{};
    if (inet_aton(text.c_str(), &ipv4) == 0) return std::nullopt;
    std::memcpy(address.bytes.data(), &ipv4.s_addr, 4);
    return address;
}

// 127.0.0.0/8, 0.0.0.0, ::1, :: and ::ffff:127.0.0.0/104.
bool isThisMachine(const IpAddress& address) {
    const auto& b = address.bytes;
    if (address.family == AF_INET) return b[0] == 127 || (b[0] | b[1] | b[2] | b[3]) == 0;
    const bool zeroPrefix =
        std::all_of(b.begin(), b.begin() + 10, [](unsigned char c) { return c == 0; });
    if (!zeroPrefix) return false;
    const bool mapped = b[10] == 0xff && b[11] == 0xff;
    if (mapped) return b[12] == 127;
    return b[10] == 0 && b[11] == 0 && b[12] == 0 && b[13] == 0 && b[14] == 0 && b[15] <= 1;
}

// Whether the first `bits` bits of two addresses of one family agree.
bool samePrefix(const IpAddress& a, const IpAddress& b, unsigned bits) {
    const unsigned whole = bits / 8;
    if (!std::equal(a.bytes.begin(), a.bytes.begin() + whole, b.bytes.begin())) return false;
    const unsigned rest = bits % 8;
    if (rest == 0) return true;
    const auto mask = static_cast<unsigned char>(0xff << (8 - rest));
    return (a.bytes[whole] & mask) == (b.bytes[whole] & mask);
}

// A no_proxy entry "address" or "address/bits" against an address host: as
// libcurl reads one, a missing or zero bit count asks for the whole address.
bool rangeHolds(std::string_view entry, const IpAddress& host) {
    const unsigned length = host.family == AF_INET ? 32 : 128;
    unsigned bits = length;
    if (const std::size_t slash = entry.find('/'); slash != std::string_view::npos) {
        const std::string count(entry.substr(slash + 1));
        entry = entry.substr(0, slash);
        char* end = nullptr;
        const unsigned long value = std::strtoul(count.c_str(), &end, 10);
        if (count.empty() || *end != '\0' || value > length) return false;
        if (value != 0) bits = static_cast<unsigned>(value);
    }
    if (entry.starts_with('[') && entry.ends_with(']')) entry = entry.substr(1, entry.size() - 2);
    IpAddress range;
    range.family = host.family;
    const std::string text(entry);
    if (inet_pton(host.family, text.c_str(), range.bytes.data()) != 1) return false;
    return samePrefix(range, host, bits);
}

// A no_proxy entry against a host name: the name itself or one under it.
bool domainHolds(std::string_view entry, std::string_view host) {
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.ends_with('.')) entry.remove_suffix(1);
    if (entry.empty()) return false;
    const std::string domain = asciiLowered(entry);
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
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

// The proxy this request goes through, read from the environment once per
// request; empty when it goes direct.
std::string proxyOf(std::string_view url) {
    std::string proxy = environmentProxy(schemeOf(url));
    if (proxy.empty()) return proxy;
    std::string noProxy = environment("no_proxy");
    if (noProxy.empty()) noProxy = environment("NO_PROXY");
    const std::optional<Authority> authority = authorityOf(url);
    if (authority && goesDirect(authority->host, noProxy)) return {};
    return proxy;
}

// ---- Setting up ------------------------------------------------------------

CURL* ensureHttpObject() {
    if (!httpObject) httpObject.reset(curlLibrary()->easyInit());
    return httpObject.get();
}

void setTransportOptions(OptionSetter& options, const RequestBounds& bounds,
                         const std::string& proxy) {
    SET_OPTION(options, CURLOPT_NOSIGNAL, 1L);
    // Only web pages: no file:, ftp: or other scheme, also not after a redirect.
    SET_OPTION(options, CURLOPT_PROTOCOLS_STR, "http,https");
    SET_OPTION(options, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SET_OPTION(options, CURLOPT_FOLLOWLOCATION, 1L);
    SET_OPTION(options, CURLOPT_MAXREDIRS, bounds.maxRedirects);
    // A POST stays a POST with its body on every redirect, so the
    // Content-Length we set always matches what is sent.
    SET_OPTION(options, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // Send the address unchanged; a keyword of ".." must not climb the path.
    SET_OPTION(options, CURLOPT_PATH_AS_IS, 1L);
    SET_OPTION(options, CURLOPT_USERAGENT, browserUserAgent);
    SET_OPTION(options, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // The route is ours (goesDirect): an empty proxy goes direct, and an empty
    // no-proxy list keeps libcurl from reading the environment's own.
    SET_OPTION(options, CURLOPT_PROXY, proxy.c_str());
    SET_OPTION(options, CURLOPT_NOPROXY, "");
    if (!trustedCaFile.empty()) SET_OPTION(options, CURLOPT_CAINFO, trustedCaFile.c_str());
}

void setTimeOptions(OptionSetter& options, const RequestBounds& bounds, StallWatch& watch) {
    SET_OPTION(options, CURLOPT_CONNECTTIMEOUT_MS,
               static_cast<long>(bounds.connectTimeout.count()));
    long totalMs = static_cast<long>(bounds.totalTimeout.count());
    // fetchUrl has written the slot: a timeout it was given, or infiniteTimeout.
    if (requestTimeoutMs != infiniteTimeout)
        totalMs = std::min(totalMs, static_cast<long>(requestTimeoutMs));
    SET_OPTION(options, CURLOPT_TIMEOUT_MS, totalMs);
    SET_OPTION(options, CURLOPT_NOPROGRESS, 0L);
    SET_OPTION(options, CURLOPT_XFERINFOFUNCTION, checkStall);
    SET_OPTION(options, CURLOPT_XFERINFODATA, &watch);
}

void setMethodOptions(OptionSetter& options, bool post) {
    if (!post) {
        SET_OPTION(options, CURLOPT_HTTPGET, 1L);
        return;
    }
    SET_OPTION(options, CURLOPT_POST, 1L);
    SET_OPTION(options, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody.size()));
    SET_OPTION(options, CURLOPT_POSTFIELDS, requestBody.c_str());
}

void setBodyOptions(OptionSetter& options, const RequestBounds& bounds, BodySink& sink) {
    // Refuses a declared length over the bound before the body comes;
    // collectBody catches the rest (no length given, or a compressed body).
    SET_OPTION(options, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bounds.maxBodyBytes));
    SET_OPTION(options, CURLOPT_WRITEFUNCTION, collectBody);
    SET_OPTION(options, CURLOPT_WRITEDATA, &sink);
}

// Drops the handle's pointers to one request's locals however the request
// ends; the open connections stay.
class HandleReset {
public:
    explicit HandleReset(CURL* curl) : curl_(curl) {}
    ~HandleReset() { curlLibrary()->easyReset(curl_); }
    HandleReset(const HandleReset&) = delete;
    HandleReset& operator=(const HandleReset&) = delete;

private:
    CURL* curl_;
};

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

// How a transfer ended.
struct TransferEnd {
    CURLcode result = CURLE_OK;
    const char* multiFailure = nullptr;  // libcurl's words when a multi call failed
    bool cancelled = false;
};

TransferEnd multiFailed(CURLMcode code) {
    return {CURLE_FAILED_INIT, curlLibrary()->multiStrerror(code), false};
}

// The easy handle on the multi handle for one transfer, and the multi handle
// as cancelFetch's wake target meanwhile; both undone however it ends.
class AttachedTransfer {
public:
    AttachedTransfer(CURLM* multi, CURL* curl)
        : multi_(multi), curl_(curl), added_(curlLibrary()->multiAddHandle(multi, curl)) {
        if (added_ != CURLM_OK) return;
        const std::lock_guard lock(wakeMutex);
        wakeTarget = multi;
    }
    ~AttachedTransfer() {
        if (added_ != CURLM_OK) return;
        {
            const std::lock_guard lock(wakeMutex);
            wakeTarget = nullptr;
        }
        // A handle left on the multi handle would make the next request's add
        // fail; a new multi handle starts clean.
        if (curlLibrary()->multiRemoveHandle(multi_, curl_) != CURLM_OK) requestMulti.reset();
    }
    AttachedTransfer(const AttachedTransfer&) = delete;
    AttachedTransfer& operator=(const AttachedTransfer&) = delete;

    CURLMcode added() const { return added_; }

private:
    CURLM* multi_;
    CURL* curl_;
    CURLMcode added_;
};

// The transfer, run on the worker's own multi handle so that cancelFetch can
// wake it from its wait and end it at once. A multi call that fails ends it:
// going round again would only spin.
TransferEnd transfer(CURLM* multi, CURL* curl) {
    const CurlLibrary& lib = *curlLibrary();
    const AttachedTransfer attached(multi, curl);
    if (attached.added() != CURLM_OK) return multiFailed(attached.added());
    for (;;) {
        if (cancelRequested.load()) return {CURLE_ABORTED_BY_CALLBACK, nullptr, true};
        int running = 0;
        if (const CURLMcode code = lib.multiPerform(multi, &running); code != CURLM_OK)
            return multiFailed(code);
        int queued = 0;
        while (const CURLMsg* message = lib.multiInfoRead(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                return {message->data.result, nullptr, false};
        }
        const CURLMcode polled = faults.pollFails
                                     ? CURLM_UNRECOVERABLE_POLL
                                     : lib.multiPoll(multi, nullptr, 0, pollMs, nullptr);
        if (polled != CURLM_OK) return multiFailed(polled);
    }
}

// ---- Outcome ---------------------------------------------------------------

// The scheme of the address the transfer ended at (a redirect's included).
std::string effectiveScheme(CURL* curl) {
    char* url = nullptr;
    if (curlLibrary()->easyGetinfo(curl, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return schemeOf(requestUrl);
    return schemeOf(url);
}

FetchFailure failureOf(CURL* curl, const TransferEnd& end, const BodySink& sink,
                       const StallWatch& watch, long httpStatus) {
    switch (end.result) {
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
            // libcurl says the same of an answer that is not HTTP at all.
            return isWebScheme(effectiveScheme(curl)) ? FetchFailure::other
                                                      : FetchFailure::refusedScheme;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return FetchFailure::certificateNotTrusted;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_PROXY:
            return FetchFailure::proxyFailed;
        case CURLE_OUT_OF_MEMORY:
            // Also libcurl's code for a response header over its size limit;
            // when an allocation really failed, performRequest says so instead.
            return httpStatus != 0 ? FetchFailure::tooLarge : FetchFailure::other;
        case CURLE_WRITE_ERROR:
            return sink.tooLarge ? FetchFailure::tooLarge : FetchFailure::other;
        case CURLE_ABORTED_BY_CALLBACK:
            if (end.cancelled) return FetchFailure::cancelled;
            return watch.stalled ? FetchFailure::timedOut : FetchFailure::other;
        default:
            return FetchFailure::other;
    }
}

// A failure on a route through a proxy is the proxy's when the proxy could
// not be reached, refused the request or its tunnel, answered something that
// is not HTTP, or an https tunnel through it never reached the site's TLS
// handshake. Kinds that say more (a time bound, a size bound, a certificate)
// stay as they are.
FetchFailure viaProxy(FetchFailure failure, CURLcode result, CURL* curl) {
    const CurlLibrary& lib = *curlLibrary();
    long connectCode = 0;
    lib.easyGetinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    if (failure == FetchFailure::couldNotConnect || connectCode >= 400)
        return FetchFailure::proxyFailed;
    if (failure != FetchFailure::cutShort && failure != FetchFailure::other) return failure;
    if (result == CURLE_UNSUPPORTED_PROTOCOL) return FetchFailure::proxyFailed;
    curl_off_t handshakeDone = 0;
    lib.easyGetinfo(curl, CURLINFO_APPCONNECT_TIME_T, &handshakeDone);
    if (effectiveScheme(curl) == "https" && handshakeDone == 0) return FetchFailure::proxyFailed;
    return failure;
}

FetchOutcome outcomeOf(CURL* curl, const TransferEnd& end, const char* errorText,
                       const BodySink& sink, const StallWatch& watch, bool proxied) {
    const CurlLibrary& lib = *curlLibrary();
    FetchOutcome outcome;
    outcome.host = hostAndPort(requestUrl);
    long status = 0;
    if (lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        outcome.httpStatus = status;
    if (end.multiFailure) {
        outcome.failure = FetchFailure::other;
        outcome.message = end.multiFailure;
        return outcome;
    }
    outcome.failure = failureOf(curl, end, sink, watch, outcome.httpStatus);
    if (proxied && end.result != CURLE_OK)
        outcome.failure = viaProxy(outcome.failure, end.result, curl);
    if (outcome.failure == FetchFailure::cancelled) {
        outcome.message = "cancelled";
    } else if (end.result == CURLE_OUT_OF_MEMORY && outcome.failure == FetchFailure::tooLarge) {
        outcome.message = "response header over libcurl's size limit";
    } else if (end.result != CURLE_OK) {
        outcome.message = errorText[0] != '\0' ? errorText : lib.easyStrerror(end.result);
    }
    outcome.cutAtZeroByte = outcome.failure == FetchFailure::none && sink.cut;
    return outcome;
}

// A request the worker could not carry out: nothing of a page, and what
// stopped it. Must not throw: it runs where an exception was caught.
void failRequest(const char* what) noexcept {
    responseText = std::string();
    responseOutcome = FetchOutcome();
    responseOutcome.failure = FetchFailure::other;
    try {
        responseOutcome.message = what;
        responseOutcome.host = hostAndPort(requestUrl);
    } catch (...) {
        // The kind still tells a failure.
    }
}

void runRequest(const CurlLibrary& lib) {
    if (!requestMulti) requestMulti.reset(lib.multiInit());
    CURL* curl = ensureHttpObject();
    if (!curl || !requestMulti) {
        failRequest("out of memory");
        return;
    }
    const RequestBounds bounds = requestBounds();
    const bool post = isPostMethod(requestMethod);
    const CurlSlist headers = requestHeaders(post, requestBody.size());
    BodySink sink(bounds.maxBodyBytes);
    StallWatch watch(bounds.stallTimeout);
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string proxy = proxyOf(requestUrl);
    // Declared after the locals the handle will point to, so it is undone first.
    const HandleReset reset(curl);

    OptionSetter options(curl);
    SET_OPTION(options, CURLOPT_ERRORBUFFER, errorText);
    SET_OPTION(options, CURLOPT_URL, requestUrl.c_str());
    setTransportOptions(options, bounds, proxy);
    setTimeOptions(options, bounds, watch);
    setMethodOptions(options, post);
    SET_OPTION(options, CURLOPT_HTTPHEADER, headers.get());
    setBodyOptions(options, bounds, sink);
    if (options.refused()) {
        failRequest(options.refusal().c_str());
        return;
    }

    const TransferEnd end = transfer(requestMulti.get(), curl);
    responseOutcome = outcomeOf(curl, end, errorText, sink, watch, !proxy.empty());
    if (responseOutcome.failure == FetchFailure::none) responseText = std::move(sink.text);
}

#undef SET_OPTION

}  // namespace

bool goesDirect(std::string_view host, std::string_view noProxy) {
    std::string name = asciiLowered(host);
    const std::optional<IpAddress> address = hostAddress(name);
    if (name == "localhost" || (address && isThisMachine(*address))) return true;
    if (noProxy == "*") return true;
    if (!address && name.ends_with('.')) name.pop_back();
    std::string_view rest = noProxy;
    while (!rest.empty()) {
        const std::size_t separator = rest.find_first_of(", ");
        const std::string_view entry = rest.substr(0, separator);
        rest =
            separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
        if (entry.empty()) continue;
        if (address ? rangeHolds(entry, *address) : domainHolds(entry, name)) return true;
    }
    return false;
}

void performRequest() noexcept {
    responseText = std::string();
    const CountedAllocations counted;
    try {
        const CurlLibrary* lib = curlLibrary();
        if (!lib) {
            failRequest("libcurl not found");
            return;
        }
        runRequest(*lib);
    } catch (const std::bad_alloc&) {
        failRequest("out of memory");
    } catch (const std::exception& error) {
        failRequest(error.what());
    } catch (...) {
        failRequest("unknown exception");
    }
    // Memory ran out in libcurl: whatever it made of that, the request is
    // not trusted, nor are the handles it may have left half set.
    if (allocationFailed.load()) {
        failRequest("out of memory");
        releaseHttpObject();
    }
}

CURLcode initCurlGlobal(const CurlLibrary& curl) {
    return curl.globalInitMem(CURL_GLOBAL_DEFAULT, curlMalloc, curlFree, curlRealloc, curlStrdup,
                              curlCalloc);
}

void setTrustedCaFile(std::string path) {
    trustedCaFile = std::move(path);
}

void setFetchFaults(const FetchFaults& chosen) {
    faults = chosen;
    failingAllocation.store(chosen.failingAllocation);
}

std::size_t lastRequestAllocations() {
    return allocationsCounted.load();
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
    // A wake-up that fails still leaves the loop's poll to end within pollMs.
    if (wakeTarget) curlLibrary()->multiWakeup(wakeTarget);
}

void releaseTransferState() {
    requestMulti.reset();
}
