// Failures no server can cause, injected through FetchFaults: an option
// libcurl refuses, a poll that fails, an allocation that fails. Each ends the
// request as a failure with an empty text, and the next request works.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>

#include "net/curl_library.h"
#include "net/fetch_url.h"
#include "net_test_support.h"
#include "raw_server.h"

namespace {

using ::testing::HasSubstr;

const std::string page = "<html>a page of some length, so that it comes in its own piece</html>";

class FaultTest : public NetTest {
protected:
    void TearDown() override {
        setFetchFaults({});
        NetTest::TearDown();
    }

    RawServer server{[](RawConnection& c) {
        if (!c.readRequest().empty())
            c.send(rawResponse("200 OK", "Content-Length: " + std::to_string(page.size()) + "\r\n",
                               page));
    }};
    RawServer silent{[](RawConnection& c) {
        c.readRequest();
        c.holdUntilStopped();
    }};
};

TEST_F(FaultTest, RefusedOptionStopsTheRequestBeforeAnythingIsSent) {
    struct Case {
        CURLoption option;
        const char* name;
        const char* method;
    };
    const Case cases[] = {
        {CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", ""},
        {CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", ""},
        {CURLOPT_CONNECTTIMEOUT_MS, "CURLOPT_CONNECTTIMEOUT_MS", ""},
        {CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS", ""},
        {CURLOPT_XFERINFOFUNCTION, "CURLOPT_XFERINFOFUNCTION", ""},
        {CURLOPT_MAXFILESIZE_LARGE, "CURLOPT_MAXFILESIZE_LARGE", ""},
        {CURLOPT_HTTP_CONTENT_DECODING, "CURLOPT_HTTP_CONTENT_DECODING", ""},
        {CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", ""},
        {CURLOPT_HEADERFUNCTION, "CURLOPT_HEADERFUNCTION", ""},
        {CURLOPT_PROXY, "CURLOPT_PROXY", ""},
        {CURLOPT_NOPROXY, "CURLOPT_NOPROXY", ""},
        {CURLOPT_HTTPHEADER, "CURLOPT_HTTPHEADER", ""},
        {CURLOPT_URL, "CURLOPT_URL", ""},
        {CURLOPT_POSTFIELDS, "CURLOPT_POSTFIELDS", "post"},
    };
    const std::string version = curlLibrary()->versionInfo(CURLVERSION_NOW)->version;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int connectionsBefore = server.connections();
        FetchFaults faults;
        faults.refusedOption = c.option;
        setFetchFaults(faults);
        EXPECT_EQ(fetchUrl(server.url("/"), c.method, "a=1"), "");
        const FetchOutcome outcome = lastFetchOutcome();
        EXPECT_EQ(outcome.failure, FetchFailure::other);
        EXPECT_THAT(outcome.message,
                    HasSubstr(std::string(c.name) + " refused by libcurl " + version));
        EXPECT_EQ(server.connections(), connectionsBefore);
        // The handle keeps none of the options that were set before the refusal.
        setFetchFaults({});
        EXPECT_EQ(fetchUrl(server.url("/"), c.method, "a=1"), page);
        EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
    }
}

TEST_F(FaultTest, FailingPollEndsTheRequestWithLibcurlsWords) {
    FetchFaults faults;
    faults.pollFails = true;
    setFetchFaults(faults);
    EXPECT_EQ(fetchUrl(silent.url("/")), "");
    const FetchOutcome outcome = lastFetchOutcome();
    // Not timedOut: the loop stopped at the failure instead of going round.
    EXPECT_EQ(outcome.failure, FetchFailure::other);
    EXPECT_EQ(outcome.message, curlLibrary()->multiStrerror(CURLM_UNRECOVERABLE_POLL));

    setFetchFaults({});
    EXPECT_EQ(fetchUrl(server.url("/")), page);
}

// libcurl's allocations fail one at a time, the worker's own ones with them
// (a header list that cannot grow throws on the worker). Each is a failure,
// told as running out of memory, and leaves a handle fit for the next request.
TEST_F(FaultTest, EachFailedAllocationEndsInAFailure) {
    // Fresh handles for every request, so each one allocates the same way.
    releaseHttpObject();
    ASSERT_EQ(fetchUrl(server.url("/")), page);
    const std::size_t allocations = lastRequestAllocations();
    ASSERT_GT(allocations, 0u);
    for (std::size_t failing = 1; failing <= allocations; ++failing) {
        SCOPED_TRACE(::testing::Message() << "allocation " << failing << " of " << allocations);
        releaseHttpObject();
        FetchFaults faults;
        faults.failingAllocation = failing;
        setFetchFaults(faults);
        EXPECT_EQ(fetchUrl(server.url("/")), "");
        ASSERT_GE(lastRequestAllocations(), failing);  // the fault was met
        const FetchOutcome outcome = lastFetchOutcome();
        EXPECT_EQ(outcome.failure, FetchFailure::other);
        EXPECT_EQ(outcome.message, "out of memory");
        setFetchFaults({});
        EXPECT_EQ(fetchUrl(server.url("/")), page);
    }
}

}  // namespace
