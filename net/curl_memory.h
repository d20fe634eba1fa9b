// libcurl's memory: the functions libcurl allocates with, through which each
// request's allocations are counted, so that a test can fail each in turn,
// and watched, so that a request during which one failed is not trusted
// whatever libcurl made of it.
#pragma once

#include <curl/curl.h>

#include <cstddef>

struct CurlLibrary;

// libcurl's global init, handing it the memory functions that count.
CURLcode initCurlGlobal(const CurlLibrary& curl);

// Counts libcurl's allocations while it lives, on the request's thread and on
// libcurl's resolver threads alike, and fails the one numbered `failing`
// (counted from 1; 0 fails none). libcurl's memory functions take no context,
// so the count is the process's: one counter lives at a time, as one request
// runs at a time.
class CountedAllocations {
public:
    explicit CountedAllocations(std::size_t failing);
    ~CountedAllocations();
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    // The allocations counted so far.
    std::size_t count() const;
    // Whether one of them gave no memory, the one made to fail or another.
    bool failed() const;
};
