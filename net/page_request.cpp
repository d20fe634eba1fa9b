#include "net/page_request.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "net/address_parts.h"
#include "net/curl_library.h"
#include "net/curl_memory.h"
#include "net/request_options.h"
#include "net/transfer_watch.h"

namespace {

// How often the transfer loop looks up when nothing happens; cancel wakes it
// at once anyway.
constexpr int pollMs = 1000;

// A request that could not be carried out: nothing of a page, and what
// stopped it. Must not throw: it runs where an exception was caught.
RequestResult notCarriedOut(const std::string& url, const char* what) noexcept {
    RequestResult result;
    result.outcome.failure = FetchFailure::other;
    try {
        result.outcome.message = what;
        result.outcome.host = hostAndPort(url);
    } catch (...) {
        // The kind still tells a failure.
    }
    return result;
}

// The scheme of the address the transfer ended at, as libcurl read it (an
// address without one is http to libcurl).
std::string effectiveScheme(CURL* curl, const std::string& requested) {
    char* url = nullptr;
    if (curlLibrary()->easyGetinfo(curl, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return schemeOf(requested);
    return schemeOf(url);
}

// A redirect that is not followed ends the request with `failure`, told for
// the host that redirected; what its answer said otherwise is kept.
RequestResult refused(RequestResult hop, FetchFailure failure, std::string message) {
    hop.text.clear();
    hop.outcome.failure = failure;
    hop.outcome.message = std::move(message);
    return hop;
}

}  // namespace

// How a transfer ended.
struct PageRequest::TransferEnd {
    CURLcode result = CURLE_OK;
    const char* multiFailure = nullptr;  // libcurl's words when a multi call failed
    bool cancelled = false;

    static TransferEnd multiFailed(CURLMcode code) {
        return {CURLE_FAILED_INIT, curlLibrary()->multiStrerror(code), false};
    }
};

// The easy handle on the multi handle for one transfer, and the multi handle
// as cancel's wake target meanwhile; both undone however it ends.
class PageRequest::AttachedTransfer {
public:
    AttachedTransfer(PageRequest& owner, CURL* curl)
        : owner_(owner),
          multi_(owner.multi_.get()),
          curl_(curl),
          added_(curlLibrary()->multiAddHandle(multi_, curl)) {
        if (added_ != CURLM_OK) return;
        const std::lock_guard lock(owner_.wakeMutex_);
        owner_.wakeTarget_ = multi_;
    }
    ~AttachedTransfer() {
        if (added_ != CURLM_OK) return;
        {
            const std::lock_guard lock(owner_.wakeMutex_);
            owner_.wakeTarget_ = nullptr;
        }
        // A handle left on the multi handle would make the next request's add
        // fail; a new multi handle starts clean.
        if (curlLibrary()->multiRemoveHandle(multi_, curl_) != CURLM_OK) owner_.multi_.reset();
    }
    AttachedTransfer(const AttachedTransfer&) = delete;
    AttachedTransfer& operator=(const AttachedTransfer&) = delete;

    CURLMcode added() const { return added_; }

private:
    PageRequest& owner_;
    CURLM* multi_;
    CURL* curl_;
    CURLMcode added_;
};

void PageRequest::setWaitHook(RequestWaitHook hook) {
    waitHook_ = std::move(hook);
}

void PageRequest::arm() {
    cancelRequested_.store(false);
    bodyBytes_.store(0, std::memory_order_relaxed);
}

RequestResult PageRequest::perform(const RequestCall& call,
                                   const RequestEnvironment& environment) noexcept {
    RequestResult result;
    const CountedAllocations counted(faults_.failingAllocation);
    try {
        result =
            curlLibrary() ? run(call, environment) : notCarriedOut(call.url, "libcurl not found");
    } catch (const std::bad_alloc&) {
        result = notCarriedOut(call.url, "out of memory");
    } catch (const std::exception& error) {
        result = notCarriedOut(call.url, error.what());
    } catch (...) {
        result = notCarriedOut(call.url, "unknown exception");
    }
    // Memory ran out in libcurl: whatever it made of that, the request is
    // not trusted, nor are the handles it may have left half set.
    if (counted.failed()) {
        result = notCarriedOut(call.url, "out of memory");
        release();
    }
    lastAllocations_ = counted.count();
    return result;
}

// Follows the redirects itself, so that each hop is routed by its own
// address (net/request_route.h); libcurl would keep the first one's route.
// The hops share the request's time, and each is sent as the caller asked
// (a POST stays a POST with its body).
RequestResult PageRequest::run(const RequestCall& call, const RequestEnvironment& environment) {
    const CurlLibrary& lib = *curlLibrary();
    if (environment.resolution != lastResolution_) {
        multi_.reset();
        lastResolution_ = environment.resolution;
    }
    if (!multi_) multi_.reset(lib.multiInit());
    if (!easy_) easy_.reset(lib.easyInit());
    if (!easy_ || !multi_) return notCarriedOut(call.url, "out of memory");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(requestTimeMs(bounds_, call.timeoutMs));
    std::string url = call.url;
    for (long followed = 0;; ++followed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // At least a millisecond: libcurl reads 0 as no bound at all.
        Hop hop = runHop({url, call.method, call.body, call.timeoutMs},
                         std::max<long>(left.count(), 1), environment);
        if (hop.redirectUrl.empty()) return std::move(hop.result);
        switch (redirectRefusal(url, hop.redirectUrl)) {
            case RedirectRefusal::scheme:
                return refused(std::move(hop.result), FetchFailure::refusedScheme,
                               "redirect to a " + schemeOf(hop.redirectUrl) +
                                   ": address, which is not fetched");
            case RedirectRefusal::intoThisMachine:
                return refused(std::move(hop.result), FetchFailure::redirectRefused,
                               "redirect from an outside site to this machine (" +
                                   hostAndPort(hop.redirectUrl) + ")");
            case RedirectRefusal::none:
                break;
        }
        if (followed >= bounds_.maxRedirects)
            return refused(
                std::move(hop.result), FetchFailure::tooManyRedirects,
                "Maximum (" + std::to_string(bounds_.maxRedirects) + ") redirects followed");
        url = std::move(hop.redirectUrl);
    }
}

// One request for one address, routed by that address, within `timeLeftMs`.
PageRequest::Hop PageRequest::runHop(const RequestCall& call, long timeLeftMs,
                                     const RequestEnvironment& environment) {
    const CurlLibrary& lib = *curlLibrary();
    CURL* curl = easy_.get();
    const bool post = isPostMethod(call.method);
    const CurlSlist headers = requestHeaders(post, call.body.size());
    const CurlSlist resolve = resolveList(environment.resolution);
    ResponseHead head;
    BodySink sink(bounds_.maxBodyBytes, bodyBytes_, head);
    StallWatch watch(bounds_.stallTimeout);
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string proxy = proxyFor(call.url, environment.proxies);
    ResolverGate gate(environment.resolution, curl, proxy);
    // Declared after the locals the handle will point to, so it is undone first.
    const HandleReset reset(curl);

    OptionSetter options(curl, faults_.refusedOption);
    SET_OPTION(options, CURLOPT_ERRORBUFFER, errorText);
    SET_OPTION(options, CURLOPT_URL, call.url.c_str());
    setTransportOptions(options, proxy, environment.trustedCaFile);
    setNameOptions(options, resolve, gate, environment.resolution);
    setTimeOptions(options, bounds_, timeLeftMs, watch);
    setMethodOptions(options, post, call.body);
    SET_OPTION(options, CURLOPT_HTTPHEADER, headers.get());
    setBodyOptions(options, bounds_, sink, head);
    if (options.refused()) return {notCarriedOut(call.url, options.refusal().c_str()), {}};

    const TransferEnd end = transfer(curl);
    TransferReport report;
    report.result = end.result;
    if (end.result == CURLE_OK) finishBody(sink);
    report.corruptBody = head.fault.empty() ? sink.corrupt : head.fault;
    if (end.multiFailure) report.multiFailure = end.multiFailure;
    report.cancelled = end.cancelled;
    report.stalled = watch.stalled;
    report.bodyTooLarge = sink.tooLarge;
    report.cutAtZeroByte = sink.cut;
    long status = 0;
    if (lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        report.httpStatus = status;
    report.effectiveScheme = effectiveScheme(curl, call.url);
    report.proxy = proxyHostAndPort(proxy);
    lib.easyGetinfo(curl, CURLINFO_HTTP_CONNECTCODE, &report.proxyConnectCode);
    curl_off_t handshakeDone = 0;
    lib.easyGetinfo(curl, CURLINFO_APPCONNECT_TIME_T, &handshakeDone);
    report.tlsHandshakeDone = handshakeDone != 0;
    report.host = hostAndPort(call.url);
    report.libcurlWords = errorText[0] != '\0' ? errorText : lib.easyStrerror(end.result);

    Hop hop;
    hop.result.outcome = classifyTransfer(report);
    if (hop.result.outcome.failure != FetchFailure::none) return hop;
    char* location = nullptr;
    if (head.redirects() && lib.easyGetinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location)
        hop.redirectUrl = location;
    else
        hop.result.text = std::move(sink.text);
    return hop;
}

// The transfer, run on the object's own multi handle so that cancel can wake
// it from its wait and end it at once. A multi call that fails ends it:
// going round again would only spin.
PageRequest::TransferEnd PageRequest::transfer(CURL* curl) {
    const CurlLibrary& lib = *curlLibrary();
    const AttachedTransfer attached(*this, curl);
    if (attached.added() != CURLM_OK) return TransferEnd::multiFailed(attached.added());
    CURLM* multi = multi_.get();
    for (;;) {
        if (cancelRequested_.load()) return {CURLE_ABORTED_BY_CALLBACK, nullptr, true};
        int running = 0;
        if (const CURLMcode code = lib.multiPerform(multi, &running); code != CURLM_OK)
            return TransferEnd::multiFailed(code);
        int queued = 0;
        while (const CURLMsg* message = lib.multiInfoRead(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                return {message->data.result, nullptr, false};
        }
        const CURLMcode polled = faults_.pollFails
                                     ? CURLM_UNRECOVERABLE_POLL
                                     : lib.multiPoll(multi, nullptr, 0, pollMs, nullptr);
        if (polled != CURLM_OK) return TransferEnd::multiFailed(polled);
    }
}

void PageRequest::wait(const std::atomic<bool>& done) const {
    if (waitHook_) waitHook_(done);
}

void PageRequest::cancel() {
    cancelRequested_.store(true);
    const std::lock_guard lock(wakeMutex_);
    // A wake-up that fails still leaves the loop's poll to end within pollMs.
    if (wakeTarget_) curlLibrary()->multiWakeup(wakeTarget_);
}

std::uint64_t PageRequest::bytesReceived() const {
    return bodyBytes_.load(std::memory_order_relaxed);
}

void PageRequest::release() {
    easy_.reset();
    multi_.reset();
}
