// Page retrieval: one blocking request at a time, run on a worker thread of
// its own, with the limits, the wait hook and the process-wide state around it.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Requests `url` and returns the response body up to its first zero byte,
// whatever the HTTP status. A method of "post" in any letter case sends a
// POST with `body`; anything else sends a GET. A non-zero `timeoutMs` bounds
// the whole request; RequestBounds applies either way. The text arguments
// count up to their first zero byte.
//
// What a failure returns, for fetchUrl and the worker alike: a request the
// worker takes up and that fails in any way (libcurl missing, no handle, an
// option libcurl refuses, memory running out or anything else thrown on the
// worker, a transfer cut short) gives an empty text, never a truncated page,
// without a message; lastFetchOutcome says why. Only when the worker cannot
// even start does the text of the last request come back, and
// lastFetchOutcome then says that no request was made.
//
// The worker has always ended when this returns. Only one request runs at a
// time: a call made while another is running (from the wait hook, or from a
// second thread) returns an empty text at once and sends nothing.
//
// Initialises the HTTP client library first, if it is not (see initNetwork).
std::string fetchUrl(std::string_view url, std::string_view method = {}, std::string_view body = {},
                     std::uint32_t timeoutMs = 0);

// ---- Outcome --------------------------------------------------------------

// Why a request ended without a response. fetchUrl gives the empty text for
// each; lastFetchOutcome tells them apart from a page that is really empty.
enum class FetchFailure {
    none,                   // a response came; its status is in httpStatus
    couldNotConnect,        // refused, unreachable, or the connection failed
    hostNotFound,           // name resolution failed
    timedOut,               // a time bound ran out (connect, stall, whole request)
    tooLarge,               // the body passed maxBodyBytes, or the header libcurl's limit
    cutShort,               // the connection ended inside the response
    tooManyRedirects,       // more than maxRedirects
    refusedScheme,          // an address, or a redirect, to a scheme other than http(s)
    certificateNotTrusted,  // TLS: the server's certificate could not be verified
    proxyFailed,            // the proxy could not be reached, refused, or did not speak HTTP
    cancelled,              // cancelFetch
    other,                  // anything else: a server that does not speak HTTP, an option
                            // libcurl refuses, memory running out, no request made
};

struct FetchOutcome {
    FetchFailure failure = FetchFailure::none;
    long httpStatus = 0;  // the response's status; 0 when none came
    std::string host;     // "host:port" of the address asked for, when it has one
    std::string message;  // libcurl's own words on a failure (ASCII); empty otherwise
    // The body held a zero byte, so the text handed on ends before it. Only
    // on a response: a failure hands nothing on.
    bool cutAtZeroByte = false;
};

// How the last fetchUrl that made a request ended. A call refused because
// another request was running leaves it alone.
FetchOutcome lastFetchOutcome();

// Body bytes the running request has received so far (as delivered, after
// any decompression), for a progress display; 0 until its first byte, and it
// keeps the last request's count once that has ended. Safe from any thread.
std::uint64_t fetchBytesReceived();

// Ends the running request at once, as FetchFailure::cancelled; the transfer is
// aborted, not waited out. Safe from any thread, and from the wait hook; does
// nothing when no request runs.
void cancelFetch();

// ---- Limits ---------------------------------------------------------------

// Limits that keep every request finite: no server can make fetchUrl hang or
// fill memory. Tests lower them to reach each limit quickly.
struct RequestBounds {
    // Name resolution, TCP connect and TLS handshake together.
    std::chrono::milliseconds connectTimeout{15'000};
    // A request that moves no body byte for this long ends, counted from its
    // start and then from its last byte.
    std::chrono::milliseconds stallTimeout{30'000};
    // The whole request, when its caller gives no shorter time: a server that
    // trickles a byte now and then never stalls, but must not hold the window.
    std::chrono::milliseconds totalTimeout{120'000};
    // Redirects followed; one more ends the request.
    long maxRedirects = 10;
    // Decoded body bytes accepted; one more ends the request.
    std::size_t maxBodyBytes = std::size_t{64} << 20;
};

// The bounds the next request will use.
RequestBounds requestBounds();

// Replaces the bounds. Set them while no request runs.
void setRequestBounds(const RequestBounds& bounds);

// The certificates of the authorities to trust for https, a PEM file, in place
// of libcurl's default bundle: tests make their own authority. Empty (the
// default) trusts the system's store. Set it while no request runs.
void setTrustedCaFile(std::string path);

// ---- Routing ---------------------------------------------------------------

// Whether a request to `host` (as the address writes it: any letter case,
// an IPv6 address in brackets) goes direct rather than through the proxy the
// environment names. This machine's own addresses always do, so that no proxy
// sees what is asked of them: the literal addresses 127.0.0.0/8 (in any form
// libcurl reads as one, such as 127.1), 0.0.0.0, [::1], [::] and
// [::ffff:127.x.y.z], and the name localhost; no other name, such as
// 127.example.org. So do the hosts `noProxy` lists, read as libcurl documents
// no_proxy: "*" for every host; otherwise entries split at commas or spaces,
// each a name that matches itself and the names under it (a leading dot
// ignored), or an address with an optional /bits range that matches an
// address host. The route of a request is decided by this alone, for the
// address asked for; its redirects keep that route. A failure on a route
// through a proxy is told as proxyFailed when it is the proxy's.
bool goesDirect(std::string_view host, std::string_view noProxy);

// ---- Waiting ---------------------------------------------------------------

// How the calling thread waits for the request worker. net/ knows nothing of
// windows: a window program installs a hook that keeps its window repainting
// while it waits; without a hook the caller just blocks.
//
// The hook is called on fetchUrl's thread after the worker has started. It
// must return once `done` is true (the worker stores true, then calls
// notify_all, so done.wait(false) works as well as polling). fetchUrl joins
// the worker after the hook returns, so a hook that returns early only blocks
// the join.
using RequestWaitHook = std::function<void(const std::atomic<bool>& done)>;

// Installs `hook`; an empty hook restores the plain blocking wait. Set it
// while no request runs.
void setRequestWaitHook(RequestWaitHook hook);

// ---- Request slots ---------------------------------------------------------

// What fetchUrl hands to the request worker and what the worker hands back.
// fetchUrl writes the slots before it starts the worker and reads them again
// only after the worker has ended, so no lock guards them. Texts hold program
// text bytes and end at their first zero byte, as everywhere in the program.

// requestTimeoutMs value meaning "no limit".
inline constexpr std::uint32_t infiniteTimeout = 0xFFFF'FFFF;

extern std::string requestUrl;
extern std::string requestMethod;
extern std::string requestBody;
extern std::uint32_t requestTimeoutMs;
extern std::string responseText;
extern FetchOutcome responseOutcome;

struct CurlEasyDeleter {
    void operator()(CURL* handle) const noexcept;
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// The one HTTP client handle of the run. Made by the first request that
// manages to make it and reused by every later one; the connections it opens
// are kept, for the next request to the same server, by the transfer state
// beside it (net/curl_request.h).
extern CurlEasy httpObject;

// Releases the handle and the transfer state with its open connections. The
// next request makes them anew.
void releaseHttpObject();

// Frees requestUrl, requestMethod, requestBody and responseText, in this
// order, resets responseOutcome, then releases httpObject: the exit hook's
// share of net/.
void releaseRequestSlots();

// ---- Fault injection --------------------------------------------------------

// Faults the next requests meet, for tests of the failures that no server can
// cause. Set them while no request runs; the default is none.
struct FetchFaults {
    // curl_easy_setopt refuses this option, as a libcurl that does not know it would.
    std::optional<CURLoption> refusedOption;
    // curl_multi_poll fails.
    bool pollFails = false;
    // The allocation of this number (counted from 1) that libcurl makes for a
    // request fails; 0 fails none. lastRequestAllocations gives the range.
    std::size_t failingAllocation = 0;
};

void setFetchFaults(const FetchFaults& faults);

// The allocations libcurl made for the last request, through the memory
// functions initNetwork gives it.
std::size_t lastRequestAllocations();

// ---- Process-wide set-up ---------------------------------------------------

// Initialises libcurl once, with memory functions that count each request's
// allocations; further calls do nothing. fetchUrl calls it on its own thread
// before the worker starts, so a program need not, and one that never
// requests a page never pays for libcurl's and the TLS library's set-up. This
// libcurl's global init is thread-safe, so other threads may already run.
void initNetwork();

// Whether libcurl's global state is set up: after initNetwork (or the first
// fetchUrl) and until cleanupNetwork.
bool networkInitialised();

// Releases httpObject and then libcurl's global state. Call after the last
// request has ended; a later fetchUrl initialises again.
void cleanupNetwork();
