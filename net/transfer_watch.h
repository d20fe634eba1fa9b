// What watches a transfer from libcurl's callbacks: the body as it comes,
// decoded, with its size bound, and the bytes moving, with the stall bound.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "net/body_decoding.h"
#include "net/response_head.h"

// Collects a response body as libcurl delivers it (as sent, still coded),
// decoding it as the response's head says.
struct BodySink {
    // `byteCount` is told every count of bytes received as it grows, for
    // other threads; `responseHead` is filled by the header callback.
    BodySink(std::size_t bound, std::atomic<std::uint64_t>& byteCount,
             const ResponseHead& responseHead)
        : maxBytes(bound), progress(byteCount), head(responseHead) {}

    std::string text;          // the decoded body up to its first zero byte
    std::size_t received = 0;  // every decoded byte, for the size bound
    std::size_t maxBytes;
    std::atomic<std::uint64_t>& progress;
    const ResponseHead& head;
    std::optional<BodyDecoder> decoder;  // made at the body's first byte
    bool cut = false;                    // a zero byte was seen; later bytes are not kept
    bool tooLarge = false;               // the transfer ended at the size bound
    std::string corrupt;                 // why the body is not whole; empty while it is
};

// CURLOPT_WRITEFUNCTION for a BodySink passed as CURLOPT_WRITEDATA. Ends the
// transfer once more than maxBytes are decoded, counting the bytes after a
// zero byte too, so a huge body cannot run on unseen, and at the first sign
// that the body is not whole (a coding the request did not ask for, a broken
// stream). The body of a redirect is passed over.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* sink);

// After a transfer that libcurl saw end well: whether the body's coded stream
// reached its end. When it did not, `corrupt` says so.
bool finishBody(BodySink& sink);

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
int checkStall(void* watch, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);
