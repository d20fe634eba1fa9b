/*
 * Supplies the allocation functions libcurl is given, all of which report to one process-wide
 * counter. While a CountedAllocations lives, each malloc, realloc, strdup and calloc call is
 * numbered, the chosen number is refused, and any null result for a nonzero size is recorded.
 * initCurlGlobal installs the functions; CountedAllocations starts counting when constructed and
 * stops when destroyed, and its queries read the same counter.
 */
#include "net/curl_memory.h"

#include <string.h>  // strdup

#include <atomic>
#include <cstdlib>
#include <type_traits>

#include "net/curl_library.h"

namespace {

// The count libcurl's memory functions keep, on any thread, while a
// CountedAllocations lives.
class AllocationCounter {
public:
    constexpr AllocationCounter() = default;

    // Counting is switched on last, so no allocation is numbered before the count, the failure
    // flag and the failing number have been reset.
    void start(std::size_t failing) {
        counted_.store(0);
        anyFailed_.store(false);
        failingNumber_.store(failing);
        counting_.store(true);
    }

    void stop() { counting_.store(false); }

    // Counts one allocation; false for the one to fail.
    bool allocationAllowed() {
        if (!counting_.load(std::memory_order_relaxed)) return true;
        // Numbers start at 1: with failing 3 the third call gets nullptr, and with failing 0 no
        // number matches, so none fails.
        const std::size_t number = counted_.fetch_add(1, std::memory_order_relaxed) + 1;
        return number != failingNumber_.load(std::memory_order_relaxed);
    }

    void* noted(void* memory, std::size_t bytes) {
        // A zero-byte request may return null without running out of memory, so only a nonzero
        // size marks a failure.
        if (!memory && bytes != 0) anyFailed_.store(true, std::memory_order_relaxed);
        return memory;
    }

    std::size_t count() const { return counted_.load(); }
    bool failed() const { return anyFailed_.load(); }

private:
    std::atomic<bool> counting_{false};
    std::atomic<std::size_t> counted_{0};
    std::atomic<std::size_t> failingNumber_{0};
    std::atomic<bool> anyFailed_{false};
};

static_assert(std::is_trivially_destructible_v<AllocationCounter>);

// libcurl's memory functions take no context, so they reach the one counter
// here. Constant-initialised and never destroyed: libcurl may allocate on any
// thread at any time, also while the process exits.
AllocationCounter& allocationCounter() {
    static constinit AllocationCounter counter;
    return counter;
}

void* curlMalloc(std::size_t bytes) {
    AllocationCounter& counter = allocationCounter();
    return counter.noted(counter.allocationAllowed() ? std::malloc(bytes) : nullptr, bytes);
}

// Freeing takes no number; only the calls that acquire memory are counted.
void curlFree(void* memory) {
    std::free(memory);
}

void* curlRealloc(void* memory, std::size_t bytes) {
    AllocationCounter& counter = allocationCounter();
    return counter.noted(counter.allocationAllowed() ? std::realloc(memory, bytes) : nullptr,
                         bytes);
}

char* curlStrdup(const char* text) {
    AllocationCounter& counter = allocationCounter();
    // 1 stands in for the size so that a null strdup result is recorded as a failure.
    return static_cast<char*>(
        counter.noted(counter.allocationAllowed() ? ::strdup(text) : nullptr, 1));
}

void* curlCalloc(std::size_t count, std::size_t bytes) {
    AllocationCounter& counter = allocationCounter();
    return counter.noted(counter.allocationAllowed() ? std::calloc(count, bytes) : nullptr,
                         count * bytes);
}

}  // namespace

CURLcode initCurlGlobal(const CurlLibrary& curl) {
    return curl.globalInitMem(CURL_GLOBAL_DEFAULT, curlMalloc, curlFree, curlRealloc, curlStrdup,
                              curlCalloc);
}

CountedAllocations::CountedAllocations(std::size_t failing) {
    allocationCounter().start(failing);
}

// Counting stops here, but the count and flag stay readable until the next start resets them.
CountedAllocations::~CountedAllocations() {
    allocationCounter().stop();
}

std::size_t CountedAllocations::count() const {
    return allocationCounter().count();
}

bool CountedAllocations::failed() const {
    return allocationCounter().failed();
}
