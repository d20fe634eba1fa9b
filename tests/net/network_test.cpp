// The HTTP client library comes into the process and is set up by the first
// request, not before, and cleanupNetwork gives everything back; a later
// request sets it up again.

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "http_server.h"
#include "net/curl_library.h"
#include "net/fetch_url.h"

namespace {

// fetchUrl initialises libcurl on the window thread while other threads may
// already run, which only a thread-safe global init allows.
TEST(NetworkTest, LoadedLibcurlHasAThreadSafeGlobalInit) {
    const CurlLibrary* curl = curlLibrary();
    ASSERT_NE(curl, nullptr);
    const curl_version_info_data* info = curl->versionInfo(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->features & CURL_VERSION_THREADSAFE, 0) << "libcurl " << info->version;
}

struct Step {
    const char* what;
    std::function<bool()> action;  // false when the step itself went wrong
    bool initialisedAfter;
    bool loadedAfter;
};

// Seen from the process's own memory map, not from what net/ believes.
bool libcurlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libcurl") != std::string::npos) return true;
    }
    return false;
}

// Runs the steps in order and exits 0 only if each did what it should. The
// sanitizer build checks for leaks at that exit, after the last cleanup.
[[noreturn]] void runLifecycle() {
    int failures = 0;
    {
        HttpServer server([](httplib::Server& s) {
            s.Get("/", [](const httplib::Request&, httplib::Response& r) {
                r.set_content("page", "text/html");
            });
        });
        const auto fetchPage = [&] { return fetchUrl(server.url("/")) == "page"; };
        const std::vector<Step> steps = {
            {"before any request", [] { return true; }, false, false},
            {"first request without initNetwork", fetchPage, true, true},
            {"second request", fetchPage, true, true},
            {"cleanupNetwork",
             [] {
                 cleanupNetwork();
                 return httpObject == nullptr;
             },
             false, true},
            {"request after cleanup", fetchPage, true, true},
            {"slots released, then cleanupNetwork",
             [] {
                 releaseRequestSlots();
                 cleanupNetwork();
                 return httpObject == nullptr;
             },
             false, true},
            {"cleanupNetwork again",
             [] {
                 cleanupNetwork();
                 return true;
             },
             false, true},
        };
        for (const Step& step : steps) {
            if (!step.action()) {
                std::fprintf(stderr, "step failed: %s\n", step.what);
                ++failures;
            }
            if (networkInitialised() != step.initialisedAfter) {
                std::fprintf(stderr, "after \"%s\" the library is %s\n", step.what,
                             networkInitialised() ? "still set up" : "not set up");
                ++failures;
            }
            if (libcurlMapped() != step.loadedAfter || curlLibraryLoaded() != step.loadedAfter) {
                std::fprintf(stderr, "after \"%s\" libcurl is %s\n", step.what,
                             libcurlMapped() ? "in the process" : "not in the process");
                ++failures;
            }
        }
    }
    std::exit(failures == 0 ? 0 : 1);
}

TEST(NetworkTest, FirstRequestSetsTheLibraryUpAndCleanupReleasesIt) {
    // A fresh process of its own: no earlier test has set the library up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runLifecycle(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
