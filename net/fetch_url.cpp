#include "net/fetch_url.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "net/curl_library.h"
#include "net/curl_request.h"
#include "text/codepage.h"

std::string requestUrl;
std::string requestMethod;
std::string requestBody;
std::uint32_t requestTimeoutMs = 0;
std::string responseText;
FetchOutcome responseOutcome;
CurlEasy httpObject;

namespace {

RequestBounds currentBounds;
RequestWaitHook waitHook;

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

// The worker thread's entry: the request once, then it marks itself done for
// the wait hook.
void requestWorker() {
    performRequest();
    workerDone.store(true);
    workerDone.notify_all();
}

void runWorker() {
    workerDone.store(false);
    std::jthread worker;
    try {
        worker = std::jthread(requestWorker);
    } catch (const std::system_error&) {
        return;  // no thread, no request: responseText stays as it was
    }
    if (waitHook) waitHook(workerDone);
    // jthread joins here, also when the hook throws.
}

}  // namespace

std::string fetchUrl(std::string_view url, std::string_view method, std::string_view body,
                     std::uint32_t timeoutMs) {
    if (requestRunning.exchange(true)) return {};
    const RunningRequest running;
    initNetwork();
    writeSlots(url, method, body, timeoutMs);
    responseOutcome = {FetchFailure::other, 0, {}, "no request was made"};
    armCancel();
    runWorker();
    return responseText;
}

FetchOutcome lastFetchOutcome() {
    return responseOutcome;
}

RequestBounds requestBounds() {
    return currentBounds;
}

void setRequestBounds(const RequestBounds& bounds) {
    currentBounds = bounds;
}

void setRequestWaitHook(RequestWaitHook hook) {
    waitHook = std::move(hook);
}

void CurlEasyDeleter::operator()(CURL* handle) const noexcept {
    // A handle exists only once the library is loaded.
    curlLibrary()->easyCleanup(handle);
}

void releaseHttpObject() {
    httpObject.reset();
    releaseTransferState();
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
