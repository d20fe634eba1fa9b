// Every way a request can fail has its words in both languages, and the
// window's sentence has one place for the host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "net/failure_words.h"

namespace {

TEST(FailureWords, EveryKindIsToldInBothLanguages) {
    const FetchFailure kinds[] = {
        FetchFailure::none,
        FetchFailure::couldNotConnect,
        FetchFailure::hostNotFound,
        FetchFailure::timedOut,
        FetchFailure::tooLarge,
        FetchFailure::cutShort,
        FetchFailure::corruptBody,
        FetchFailure::notHttp,
        FetchFailure::tooManyRedirects,
        FetchFailure::refusedScheme,
        FetchFailure::redirectRefused,
        FetchFailure::certificateNotTrusted,
        FetchFailure::proxyFailed,
        FetchFailure::cancelled,
        FetchFailure::other,
    };
    std::set<std::string_view> english;
    for (const FetchFailure kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const FailureWords& words = failureWords(kind);
        EXPECT_FALSE(words.reason.empty());
        const std::u8string_view host = u8"{}";
        const std::size_t at = words.detail.find(host);
        ASSERT_NE(at, std::u8string_view::npos);
        EXPECT_EQ(words.detail.find(host, at + 1), std::u8string_view::npos);
        EXPECT_FALSE(words.english.empty());
        // The terminal tells each kind apart, as the window's detail does.
        EXPECT_TRUE(english.insert(words.english).second) << words.english;
    }
}

}  // namespace
