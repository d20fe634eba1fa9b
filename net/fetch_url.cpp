#include "net/fetch_url.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "net/curl_library.h"
#include "net/curl_memory.h"
#include "net/page_request.h"
#include "net/request_route.h"
#include "text/codepage.h"

std::string requestUrl;
std::string requestMethod;
std::string requestBody;
std::uint32_t requestTimeoutMs = 0;
std::string responseText;
FetchOutcome responseOutcome;

namespace {

PageRequest pageRequest;

// What the requests take from outside besides the proxy variables, which
// each request reads afresh.
std::string trustedCaFile;
NameResolution nameResolution;

std::mutex networkMutex;
bool networkReady = false;

std::atomic<bool> requestRunning{false};
std::atomic<bool> workerDone{false};

// Clears requestRunning however fetchUrl leaves.
struct RunningRequest {
    ~RunningRequest() { requestRunning.store(false); }
};

void writeSlots(std::string_view url, std::string_view method, std::string_view body,
                std::uint32_t timeoutMs) {
    requestUrl.assign(textBytes(url));
    requestMethod.assign(textBytes(method));
    requestBody.assign(textBytes(body));
    requestTimeoutMs = timeoutMs == 0 ? infiniteTimeout : timeoutMs;
}

// The worker thread's entry: the request the slots describe, its result into
// the slots, then it marks itself done for the wait hook.
void requestWorker(const RequestEnvironment& environment) {
    RequestResult result = pageRequest.perform(
        {requestUrl, requestMethod, requestBody, requestTimeoutMs}, environment);
    responseText = std::move(result.text);
    responseOutcome = std::move(result.outcome);
    workerDone.store(true);
    workerDone.notify_all();
}

void runWorker(const RequestEnvironment& environment) {
    workerDone.store(false);
    std::jthread worker;
    try {
        worker = std::jthread([&environment] { requestWorker(environment); });
    } catch (const std::system_error&) {
        return;  // no thread, no request: responseText stays as it was
    }
    pageRequest.wait(workerDone);
    // jthread joins here, also when the hook throws.
}

}  // namespace

CurlEasy& httpObject = pageRequest.httpObject();

std::string fetchUrl(std::string_view url, std::string_view method, std::string_view body,
                     std::uint32_t timeoutMs) {
    if (requestRunning.exchange(true)) return {};
    const RunningRequest running;
    initNetwork();
    writeSlots(url, method, body, timeoutMs);
    responseOutcome = {FetchFailure::other, 0, {}, "no request was made"};
    const RequestEnvironment environment{readProxyVariables(), trustedCaFile, nameResolution};
    pageRequest.arm();
    runWorker(environment);
    return responseText;
}

FetchOutcome lastFetchOutcome() {
    return responseOutcome;
}

std::uint64_t fetchBytesReceived() {
    return pageRequest.bytesReceived();
}

void cancelFetch() {
    pageRequest.cancel();
}

RequestBounds requestBounds() {
    return pageRequest.bounds();
}

void setRequestBounds(const RequestBounds& bounds) {
    pageRequest.setBounds(bounds);
}

void setTrustedCaFile(std::string path) {
    trustedCaFile = std::move(path);
}

void setNameResolution(NameResolution resolution) {
    nameResolution = std::move(resolution);
}

void setRequestWaitHook(RequestWaitHook hook) {
    pageRequest.setWaitHook(std::move(hook));
}

void releaseHttpObject() {
    pageRequest.release();
}

void releaseRequestSlots() {
    // Assigning a fresh string gives the memory back; clear() would keep it.
    requestUrl = std::string();
    requestMethod = std::string();
    requestBody = std::string();
    responseText = std::string();
    responseOutcome = FetchOutcome();
    releaseHttpObject();
}

void setFetchFaults(const FetchFaults& faults) {
    pageRequest.setFaults(faults);
}

std::size_t lastRequestAllocations() {
    return pageRequest.lastAllocations();
}

void initNetwork() {
    std::lock_guard lock(networkMutex);
    if (networkReady) return;
    const CurlLibrary* curl = curlLibrary();
    networkReady = curl && initCurlGlobal(*curl) == CURLE_OK;
}

bool networkInitialised() {
    std::lock_guard lock(networkMutex);
    return networkReady;
}

void cleanupNetwork() {
    std::lock_guard lock(networkMutex);
    // The easy handle must go before the global state it was made from.
    releaseHttpObject();
    if (networkReady) {
        curlLibrary()->globalCleanup();
        networkReady = false;
    }
}
