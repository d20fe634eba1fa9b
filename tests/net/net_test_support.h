// Shared set-up of the net/ tests: lowered bounds, so that every failure ends
// quickly, and a clock for the failures that must end within their bound.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>

#include "net/fetch_url.h"

// The variables through which the environment names proxies. Tests run
// without them unless they set their own: a proxy of the machine must not
// decide what a test sees.
inline constexpr const char* proxyVariables[] = {
    "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};

inline void clearProxyVariables() {
    for (const char* name : proxyVariables) unsetenv(name);
}

class NetTest : public ::testing::Test {
protected:
    // Well above the pauses of the tests' own servers (a trickle's byte every
    // 200 ms), so that a loaded machine running the sanitizer builds side by
    // side does not stretch a pause past a bound.
    static constexpr std::chrono::milliseconds connectBound{1000};
    static constexpr std::chrono::milliseconds stallBound{1500};
    static constexpr std::chrono::milliseconds totalBound{4000};

    void SetUp() override {
        clearProxyVariables();
        saved_ = requestBounds();
        RequestBounds lowered = saved_;
        lowered.connectTimeout = connectBound;
        lowered.stallTimeout = stallBound;
        lowered.totalTimeout = totalBound;
        setRequestBounds(lowered);
    }
    void TearDown() override {
        setRequestBounds(saved_);
        setRequestWaitHook({});
        setNameResolution({});
        clearProxyVariables();
    }

private:
    RequestBounds saved_;
};

class Stopwatch {
public:
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start_);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
