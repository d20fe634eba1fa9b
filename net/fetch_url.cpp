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

void writeSlots(std::string_view url, std::string_view method, std::string_view body,
                std::uint32_t timeoutMs) {
    requestUrl.assign(textBytes(url));
    requestMethod.assign(textBytes(method));
    requestBody.assign(textBytes(body));
    requestTimeoutMs = timeoutMs == 0 ? infiniteTimeout : timeoutMs;
}

// What lies behind the free functions: the one request object, what requests
// take from outside besides the proxy variables (which each request reads
// afresh), whether libcurl's global state is set up, and the flags of the
// request worker.
class Fetcher {
public:
    Fetcher() = default;
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    std::string fetch(std::string_view url, std::string_view method, std::string_view body,
                      std::uint32_t timeoutMs) {
        if (requestRunning_.exchange(true)) return {};
        const RunningRequest running(requestRunning_);
        initNetwork();
        writeSlots(url, method, body, timeoutMs);
        responseOutcome = {FetchFailure::other, 0, {}, "no request was made"};
        const RequestEnvironment environment{readProxyVariables(), trustedCaFile_, nameResolution_};
        request_.arm();
        runWorker(environment);
        return responseText;
    }

    PageRequest& request() { return request_; }

    void setTrustedCaFile(std::string path) { trustedCaFile_ = std::move(path); }
    void setNameResolution(NameResolution resolution) { nameResolution_ = std::move(resolution); }

    void initNetwork() {
        std::lock_guard lock(networkMutex_);
        if (networkReady_) return;
        const CurlLibrary* curl = curlLibrary();
        networkReady_ = curl && initCurlGlobal(*curl) == CURLE_OK;
    }

    bool networkInitialised() {
        std::lock_guard lock(networkMutex_);
        return networkReady_;
    }

    void cleanupNetwork() {
        std::lock_guard lock(networkMutex_);
        // The easy handle must go before the global state it was made from.
        request_.release();
        if (networkReady_) {
            curlLibrary()->globalCleanup();
            networkReady_ = false;
        }
    }

private:
    // Clears the running flag however fetch leaves.
    struct RunningRequest {
        explicit RunningRequest(std::atomic<bool>& flag) : flag_(flag) {}
        ~RunningRequest() { flag_.store(false); }
        RunningRequest(const RunningRequest&) = delete;
        RunningRequest& operator=(const RunningRequest&) = delete;

        std::atomic<bool>& flag_;
    };

    // The worker thread's entry: the request the slots describe, its result
    // into the slots, then it marks itself done for the wait hook.
    void requestWorker(const RequestEnvironment& environment) {
        RequestResult result = request_.perform(
            {requestUrl, requestMethod, requestBody, requestTimeoutMs}, environment);
        responseText = std::move(result.text);
        responseOutcome = std::move(result.outcome);
        workerDone_.store(true);
        workerDone_.notify_all();
    }

    void runWorker(const RequestEnvironment& environment) {
        workerDone_.store(false);
        std::jthread worker;
        try {
            worker = std::jthread([this, &environment] { requestWorker(environment); });
        } catch (const std::system_error&) {
            return;  // no thread, no request: responseText stays as it was
        }
        request_.wait(workerDone_);
        // jthread joins here, also when the hook throws.
    }

    PageRequest request_;
    std::string trustedCaFile_;
    NameResolution nameResolution_;

    std::mutex networkMutex_;
    bool networkReady_ = false;

    std::atomic<bool> requestRunning_{false};
    std::atomic<bool> workerDone_{false};
};

// The one fetcher of the process, known to the free functions below only.
Fetcher& fetcher() {
    static Fetcher instance;
    return instance;
}

}  // namespace

CurlEasy& httpObject = fetcher().request().httpObject();

std::string fetchUrl(std::string_view url, std::string_view method, std::string_view body,
                     std::uint32_t timeoutMs) {
    return fetcher().fetch(url, method, body, timeoutMs);
}

FetchOutcome lastFetchOutcome() {
    return responseOutcome;
}

std::uint64_t fetchBytesReceived() {
    return fetcher().request().bytesReceived();
}

void cancelFetch() {
    fetcher().request().cancel();
}

RequestBounds requestBounds() {
    return fetcher().request().bounds();
}

void setRequestBounds(const RequestBounds& bounds) {
    fetcher().request().setBounds(bounds);
}

void setTrustedCaFile(std::string path) {
    fetcher().setTrustedCaFile(std::move(path));
}

void setNameResolution(NameResolution resolution) {
    fetcher().setNameResolution(std::move(resolution));
}

void setRequestWaitHook(RequestWaitHook hook) {
    fetcher().request().setWaitHook(std::move(hook));
}

void releaseHttpObject() {
    fetcher().request().release();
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
    fetcher().request().setFaults(faults);
}

std::size_t lastRequestAllocations() {
    return fetcher().request().lastAllocations();
}

void initNetwork() {
    fetcher().initNetwork();
}

bool networkInitialised() {
    return fetcher().networkInitialised();
}

void cleanupNetwork() {
    fetcher().cleanupNetwork();
}
