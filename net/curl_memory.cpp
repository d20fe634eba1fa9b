#include "net/curl_memory.h"

#include <string.h>  // strdup

#include <atomic>
#include <cstdlib>

#include "net/curl_library.h"

namespace {

// Read by libcurl's memory functions on any thread; set by CountedAllocations.
std::atomic<bool> counting{false};
std::atomic<std::size_t> counted{0};
std::atomic<std::size_t> failingNumber{0};
std::atomic<bool> anyFailed{false};

// Counts one allocation; false for the one to fail.
bool allocationAllowed() {
    if (!counting.load(std::memory_order_relaxed)) return true;
    const std::size_t number = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    return number != failingNumber.load(std::memory_order_relaxed);
}

void* noted(void* memory, std::size_t bytes) {
    if (!memory && bytes != 0) anyFailed.store(true, std::memory_order_relaxed);
    return memory;
}

void* curlMalloc(std::size_t bytes) {
    return noted(allocationAllowed() ? std::malloc(bytes) : nullptr, bytes);
}

void curlFree(void* memory) {
    std::free(memory);
}

void* curlRealloc(void* memory, std::size_t bytes) {
    return noted(allocationAllowed() ? std::realloc(memory, bytes) : nullptr, bytes);
}

char* curlStrdup(const char* text) {
    return static_cast<char*>(noted(allocationAllowed() ? ::strdup(text) : nullptr, 1));
}

void* curlCalloc(std::size_t count, std::size_t bytes) {
    return noted(allocationAllowed() ? std::calloc(count, bytes) : nullptr, count * bytes);
}

}  // namespace

CURLcode initCurlGlobal(const CurlLibrary& curl) {
    return curl.globalInitMem(CURL_GLOBAL_DEFAULT, curlMalloc, curlFree, curlRealloc, curlStrdup,
                              curlCalloc);
}

CountedAllocations::CountedAllocations(std::size_t failing) {
    counted.store(0);
    anyFailed.store(false);
    failingNumber.store(failing);
    counting.store(true);
}

CountedAllocations::~CountedAllocations() {
    counting.store(false);
}

std::size_t CountedAllocations::count() const {
    return counted.load();
}

bool CountedAllocations::failed() const {
    return anyFailed.load();
}
