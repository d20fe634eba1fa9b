// The request worker's share of a fetch: one libcurl transfer as the request
// slots describe it, and the state kept between transfers.
#pragma once

#include <curl/curl.h>

struct CurlLibrary;

// Performs the request that the slots describe with httpObject (making the
// handle first if there is none), and stores the body in responseText and how
// it ended in responseOutcome as fetchUrl's contract says (net/fetch_url.h).
// Nothing leaves it by an exception: one becomes a failure like any other.
void performRequest() noexcept;

// Clears a cancel and the byte count left from an earlier request; fetchUrl
// calls it before it starts the worker.
void armCancel();

// Releases the transfer state kept between requests (and with it the open
// connections); the next request makes it anew.
void releaseTransferState();

// libcurl's global init, handing it the memory functions that count a
// request's allocations and fail the one FetchFaults names.
CURLcode initCurlGlobal(const CurlLibrary& curl);
