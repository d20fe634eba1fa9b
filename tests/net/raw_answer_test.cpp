// Answers written byte for byte by a raw server, each with the outcome it must
// give: a body is whole or the request fails with the reason that fits, never
// a short page that reads as a success.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>

#include "net/fetch_url.h"
#include "net_test_support.h"
#include "raw_server.h"
#include "tests/compressed.h"

namespace {

using ::testing::HasSubstr;
using F = FetchFailure;

constexpr std::size_t bodyBound = 64 * 1024;

// A result page long enough that a quarter of its compressed stream ends
// inside the data.
std::string resultPage() {
    std::string page = "<html><body><table>\n";
    for (int row = 0; row < 200; ++row)
        page += "<tr><td>row " + std::to_string(row) +
                "</td><td>magnet:?xt=urn:btih:" + std::to_string(row * 7919) + "</td></tr>\n";
    return page + "</table></body></html>\n";
}

// `bytes` with the byte `fromEnd` places before its end changed.
std::string withByteChanged(std::string bytes, std::size_t fromEnd) {
    bytes[bytes.size() - fromEnd] ^= 0x01;
    return bytes;
}

// A whole answer: the headers given, then the body, framed by its length.
std::string answer(std::string_view headers, std::string_view body) {
    return rawResponse(
        "200 OK", std::string(headers) + "Content-Length: " + std::to_string(body.size()) + "\r\n",
        body);
}

std::string gzipAnswer(std::string_view body) {
    return answer("Content-Encoding: gzip\r\n", body);
}

class RawAnswerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        RequestBounds bounds = requestBounds();
        bounds.maxBodyBytes = bodyBound;
        setRequestBounds(bounds);
    }

    // The bytes the server writes to the next request; the server sends a
    // copy, so a case may end while the client is still being written to.
    void answerWith(const std::string& bytes) {
        const std::lock_guard lock(answerMutex_);
        answer_ = bytes;
    }

    std::mutex answerMutex_;
    std::string answer_;
    RawServer server_{[this](RawConnection& c) {
        if (c.readRequest().empty()) return;
        std::string bytes;
        {
            const std::lock_guard lock(answerMutex_);
            bytes = answer_;
        }
        c.send(bytes);
    }};
};

TEST_F(RawAnswerTest, BodyIsWholeOrTheRequestFails) {
    const std::string page = resultPage();
    const std::string gz = gzipped(page);
    const std::string zlibWrapped = compressed(page, 15);
    ASSERT_GT(gz.size(), 400u);
    struct Case {
        const char* what;
        std::string answer;
        FetchFailure failure;
        std::string text;     // the text handed on, on a success
        std::string message;  // part of the outcome's message, on a failure
    };
    const Case cases[] = {
        {"gzip page", gzipAnswer(gz), F::none, page, ""},
        {"x-gzip page, coding in capitals", answer("Content-Encoding: X-GZIP\r\n", gz), F::none,
         page, ""},
        {"deflate page in its zlib wrapper", answer("Content-Encoding: deflate\r\n", zlibWrapped),
         F::none, page, ""},
        {"deflate page as raw data", answer("Content-Encoding: deflate\r\n", compressed(page, -15)),
         F::none, page, ""},
        {"identity page", answer("Content-Encoding: identity\r\n", page), F::none, page, ""},
        {"two lengths that agree",
         rawResponse("200 OK", "Content-Length: 4\r\nContent-Length: 4\r\n", "page"), F::none,
         "page", ""},
        {"empty gzip body", gzipAnswer(""), F::none, "", ""},
        {"zero byte inside a gzip page", gzipAnswer(gzipped(std::string("ab\0cd", 5))), F::none,
         "ab", ""},
        {"gzip that is not gzip", gzipAnswer(std::string("\x1f\x8b\x08\x00", 4) + "garbage!!"),
         F::corruptBody, "", "gzip stream"},
        {"gzip with a header of another method", gzipAnswer("\x1f\x8b\x09" + gz.substr(3)),
         F::corruptBody, "", "gzip stream is corrupt (unknown compression method)"},
        {"gzip cut at a quarter, framed as complete", gzipAnswer(gz.substr(0, gz.size() / 4)),
         F::corruptBody, "", "gzip stream cut before its end"},
        {"gzip without its trailer", gzipAnswer(gz.substr(0, gz.size() - 8)), F::corruptBody, "",
         "gzip stream cut before its end"},
        {"gzip with a wrong checksum", gzipAnswer(withByteChanged(gz, 8)), F::corruptBody, "",
         "incorrect data check"},
        {"gzip with a wrong length", gzipAnswer(withByteChanged(gz, 4)), F::corruptBody, "",
         "incorrect length check"},
        {"gzip with bytes after its end", gzipAnswer(gz + "tail"), F::corruptBody, "",
         "gzip stream has bytes after its end"},
        {"deflate cut", answer("Content-Encoding: deflate\r\n", zlibWrapped.substr(0, 300)),
         F::corruptBody, "", "deflate stream cut before its end"},
        {"br on a plain body", answer("Content-Encoding: br\r\n", page), F::corruptBody, "",
         "Content-Encoding \"br\" is not one the request asked for"},
        {"a chain of codings", answer("Content-Encoding: gzip\r\nContent-Encoding: gzip\r\n", gz),
         F::corruptBody, "", "chain of codings"},
        {"two lengths that disagree",
         rawResponse("200 OK", "Content-Length: 10\r\nContent-Length: 20\r\n",
                     std::string(20, 'x')),
         F::corruptBody, "", "Content-Length headers disagree: 10 and 20"},
        {"negative length", rawResponse("200 OK", "Content-Length: -1\r\n", page), F::corruptBody,
         "", "Content-Length"},
        {"gzip shorter than its length",
         rawResponse(
             "200 OK",
             "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gz.size()) + "\r\n",
             gz.substr(0, gz.size() / 2)),
         F::cutShort, "", ""},
        {"gzip that inflates past the size bound", gzipAnswer(gzipped(std::string(1 << 20, 'x'))),
         F::tooLarge, "", ""},
        {"answer that is not HTTP", "garbage that is not http\r\n\r\n", F::notHttp, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerWith(c.answer);
        EXPECT_EQ(fetchUrl(server_.url("/")), c.text);
        const FetchOutcome outcome = lastFetchOutcome();
        EXPECT_EQ(outcome.failure, c.failure) << outcome.message;
        EXPECT_THAT(outcome.message, HasSubstr(c.message));
        // What has arrived is counted decoded, as the window shows it.
        if (c.failure == F::none) {
            EXPECT_GE(fetchBytesReceived(), c.text.size());
        }
    }
}

}  // namespace
