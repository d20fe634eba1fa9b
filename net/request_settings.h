// What every request runs with, set while no request runs: its limits, how
// the calling thread waits, and the faults tests make it meet.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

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
    // Redirects followed, each routed by its own address; one more ends the
    // request.
    long maxRedirects = 10;
    // Decoded body bytes accepted; one more ends the request.
    std::size_t maxBodyBytes = std::size_t{64} << 20;
};

// A request's own time bound that means "none of the caller's".
inline constexpr std::uint32_t infiniteTimeout = 0xFFFF'FFFF;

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

// Faults the next requests meet, for tests of the failures that no server can
// cause. The default is none.
struct FetchFaults {
    // curl_easy_setopt refuses this option, as a libcurl that does not know it would.
    std::optional<CURLoption> refusedOption;
    // curl_multi_poll fails.
    bool pollFails = false;
    // The allocation of this number (counted from 1) that libcurl makes for a
    // request fails; 0 fails none. lastRequestAllocations gives the range.
    std::size_t failingAllocation = 0;
};
