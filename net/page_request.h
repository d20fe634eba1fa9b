// The one request object under fetchUrl. It owns the HTTP client's handles
// and what every request runs with (bounds, wait hook, faults), carries out
// one request at a time on the worker thread, and shares with other threads
// only what they may touch while it runs: its cancel, its wake target and its
// byte count.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "net/curl_handles.h"
#include "net/name_resolution.h"
#include "net/outcome.h"
#include "net/request_route.h"
#include "net/request_settings.h"

// What a request takes from its surroundings rather than from its caller.
struct RequestEnvironment {
    ProxyVariables proxies;
    // The certificates of the authorities to trust for https, a PEM file;
    // empty trusts the system's store.
    std::string trustedCaFile;
    NameResolution resolution;
};

// One request as its caller asked for it. Strings, so that libcurl can read
// them as C strings; they outlive the request.
struct RequestCall {
    const std::string& url;
    const std::string& method;  // "post" in any letter case sends a POST, anything else a GET
    const std::string& body;    // sent with a POST
    std::uint32_t timeoutMs;    // bounds the whole request; infiniteTimeout for none
};

struct RequestResult {
    std::string text;  // the body up to its first zero byte; empty on any failure
    FetchOutcome outcome;
};

class PageRequest {
public:
    PageRequest() = default;
    PageRequest(const PageRequest&) = delete;
    PageRequest& operator=(const PageRequest&) = delete;

    // Set while no request runs.
    RequestBounds bounds() const { return bounds_; }
    void setBounds(const RequestBounds& bounds) { bounds_ = bounds; }
    void setWaitHook(RequestWaitHook hook);
    void setFaults(const FetchFaults& faults) { faults_ = faults; }

    // Clears a cancel and the byte count left from an earlier request. Called
    // before the worker starts, so that a cancel made meanwhile holds.
    void arm();

    // Carries out `call` (on the worker thread), making the handles first if
    // there are none, as fetchUrl's contract says (net/fetch_url.h). Nothing
    // leaves it by an exception: one becomes a failure like any other. A
    // resolution other than the last request's drops the kept connections,
    // with libcurl's cache of the names they were made for.
    RequestResult perform(const RequestCall& call, const RequestEnvironment& environment) noexcept;

    // Waits through the hook, on the calling thread, until `done`; returns at
    // once without one.
    void wait(const std::atomic<bool>& done) const;

    // Ends the running request at once. Safe from any thread.
    void cancel();

    // Body bytes the running request has received so far. Safe from any thread.
    std::uint64_t bytesReceived() const;

    // The allocations libcurl made for the last request (net/curl_memory.h).
    std::size_t lastAllocations() const { return lastAllocations_; }

    // The easy handle, kept between requests; empty until the first request
    // or after release.
    CurlEasy& httpObject() { return easy_; }

    // Releases the easy handle and then the multi handle, with the open
    // connections the latter keeps; the next request makes them anew.
    void release();

private:
    struct TransferEnd;
    class AttachedTransfer;

    // One hop's result, and where its answer redirects to: an absolute
    // address, empty when the answer is no redirect or the hop failed.
    struct Hop {
        RequestResult result;
        std::string redirectUrl;
    };

    RequestResult run(const RequestCall& call, const RequestEnvironment& environment);
    Hop runHop(const RequestCall& call, long timeLeftMs, const RequestEnvironment& environment);
    TransferEnd transfer(CURL* curl);

    RequestBounds bounds_;
    RequestWaitHook waitHook_;
    FetchFaults faults_;
    std::size_t lastAllocations_ = 0;
    NameResolution lastResolution_;

    // Kept between requests: the multi handle holds the open connections, so
    // a server that keeps them open is reached over the same one. Declared
    // before the easy handle, which goes first.
    CurlMulti multi_;
    CurlEasy easy_;

    // The worker owns the handles while a request runs; cancel only sets the
    // flag and wakes the multi handle, under the lock.
    std::atomic<bool> cancelRequested_{false};
    std::atomic<std::uint64_t> bodyBytes_{0};
    std::mutex wakeMutex_;
    CURLM* wakeTarget_ = nullptr;
};
