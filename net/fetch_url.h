// Page retrieval: one blocking request at a time, run on a worker thread of
// its own, with the limits, the wait hook and the process-wide state around it.
// Underneath, one request object (net/page_request.h) carries the requests out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/curl_handles.h"
#include "net/name_resolution.h"
#include "net/outcome.h"
#include "net/request_settings.h"

// Requests `url` and returns the response body up to its first zero byte,
// whatever the HTTP status. A method of "post" in any letter case sends a
// POST with `body`; anything else sends a GET. A non-zero `timeoutMs` bounds
// the whole request; RequestBounds applies either way. The text arguments
// count up to their first zero byte. The request is routed as the proxy
// variables of the environment say when it is made (net/request_route.h),
// each redirect by its own address; a redirect to a scheme other than
// http(s), or from an outside site to this machine, is not followed.
//
// What a failure returns, for fetchUrl and the worker alike: a request the
// worker takes up and that fails in any way (libcurl missing, no handle, an
// option libcurl refuses, memory running out or anything else thrown on the
// worker, a transfer cut short, a body that is not whole) gives an empty
// text, never a truncated page, without a message; lastFetchOutcome says why. Only when the worker
// cannot even start does the text of the last request come back, and lastFetchOutcome then says
// that no request was made.
//
// The worker has always ended when this returns. Only one request runs at a
// time: a call made while another is running (from the wait hook, or from a
// second thread) returns an empty text at once and sends nothing.
//
// Initialises the HTTP client library first, if it is not (see initNetwork).
std::string fetchUrl(std::string_view url, std::string_view method = {}, std::string_view body = {},
                     std::uint32_t timeoutMs = 0);

// ---- Outcome --------------------------------------------------------------

// How the last fetchUrl that made a request ended (FetchOutcome and its kinds
// of failure are in net/outcome.h). A call refused because another request
// was running leaves it alone.
FetchOutcome lastFetchOutcome();

// Body bytes the running request has received so far (as delivered, after
// any decompression), for a progress display; 0 until its first byte, and it
// keeps the last request's count once that has ended. Safe from any thread.
std::uint64_t fetchBytesReceived();

// Ends the running request at once, as FetchFailure::cancelled; the transfer is
// aborted, not waited out. Safe from any thread, and from the wait hook; does
// nothing when no request runs.
void cancelFetch();

// ---- Limits and surroundings -------------------------------------------------

// The bounds the next request will use (RequestBounds, net/request_settings.h).
RequestBounds requestBounds();

// Replaces the bounds. Set them while no request runs.
void setRequestBounds(const RequestBounds& bounds);

// The certificates of the authorities to trust for https, a PEM file, in place
// of libcurl's default bundle: tests make their own authority. Empty (the
// default) trusts the system's store. Set it while no request runs.
void setTrustedCaFile(std::string path);

// How the names of the next requests become addresses (net/name_resolution.h);
// the default asks the system's resolver. For tests, so that their names go to
// no resolver. Set it while no request runs.
void setNameResolution(NameResolution resolution);

// ---- Waiting ---------------------------------------------------------------

// Installs `hook` (RequestWaitHook, net/request_settings.h); an empty hook
// restores the plain blocking wait. Set it while no request runs.
void setRequestWaitHook(RequestWaitHook hook);

// ---- Request slots ---------------------------------------------------------

// What fetchUrl hands to the request worker and what the worker hands back.
// fetchUrl writes the slots before it starts the worker and reads them again
// only after the worker has ended, so no lock guards them. Texts hold program
// text bytes and end at their first zero byte, as everywhere in the program.
// requestTimeoutMs holds infiniteTimeout when fetchUrl was given no timeout.

extern std::string requestUrl;
extern std::string requestMethod;
extern std::string requestBody;
extern std::uint32_t requestTimeoutMs;
extern std::string responseText;
extern FetchOutcome responseOutcome;

// The one HTTP client handle of the run, the request object's. Made by the
// first request that manages to make it and reused by every later one; the
// connections it opens are kept, for the next request to the same server, by
// the transfer state beside it.
extern CurlEasy& httpObject;

// Releases the handle and the transfer state with its open connections. The
// next request makes them anew.
void releaseHttpObject();

// Frees requestUrl, requestMethod, requestBody and responseText, in this
// order, resets responseOutcome, then releases httpObject: the exit hook's
// share of net/.
void releaseRequestSlots();

// ---- Fault injection --------------------------------------------------------

// Sets the faults the next requests meet (FetchFaults, net/request_settings.h).
// Set them while no request runs; the default is none.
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
