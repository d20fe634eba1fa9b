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
#include <string>
#include <string_view>

// Requests `url` and returns the response body up to its first zero byte,
// whatever the HTTP status. A method of "post" in any letter case sends a
// POST with `body`; anything else sends a GET. A non-zero `timeoutMs` bounds
// the whole request; RequestBounds applies either way. A request that fails
// gives an empty text, without a message; when the worker cannot even start,
// the text of the last request comes back, and lastFetchOutcome says that no
// request was made. The text arguments count up to their first zero byte.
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
    tooLarge,               // the body passed maxBodyBytes
    cutShort,               // the connection ended inside the response
    tooManyRedirects,       // more than maxRedirects
    refusedScheme,          // an address, or a redirect, to a scheme other than http(s)
    certificateNotTrusted,  // TLS: the server's certificate could not be verified
    proxyFailed,            // the proxy could not be reached or refused the request
    cancelled,              // cancelFetch
    other,                  // anything else libcurl reports, or no request was made
};

struct FetchOutcome {
    FetchFailure failure = FetchFailure::none;
    long httpStatus = 0;  // the response's status; 0 when none came
    std::string host;     // "host:port" of the address asked for, when it has one
    std::string message;  // libcurl's own words on a failure (ASCII); empty otherwise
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

// ---- Process-wide set-up ---------------------------------------------------

// Initialises libcurl once; further calls do nothing. fetchUrl calls it on
// its own thread before the worker starts, so a program need not, and one
// that never requests a page never pays for libcurl's and the TLS library's
// set-up. This libcurl's global init is thread-safe, so other threads may
// already run.
void initNetwork();

// Whether libcurl's global state is set up: after initNetwork (or the first
// fetchUrl) and until cleanupNetwork.
bool networkInitialised();

// Releases httpObject and then libcurl's global state. Call after the last
// request has ended; a later fetchUrl initialises again.
void cleanupNetwork();
