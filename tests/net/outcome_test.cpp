// The one rule that reads how a request ended from what libcurl and the
// transfer's watchers left: each code its kind, a proxy's failures the
// proxy's, and the message libcurl's words on a failure only.

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <iterator>
#include <string>

#include "net/outcome.h"

namespace {

using F = FetchFailure;

// What differs between the cases; every other part of the report is as a
// plain transfer over http leaves it.
struct Case {
    // Label passed to SCOPED_TRACE, so a failed expectation names its case.
    const char* what;
    // The code libcurl ended the transfer with; several codes map to different kinds depending on
    // the fields below.
    CURLcode result;
    // The kind classifyTransfer must return for this case.
    FetchFailure want;
    // Status of the response received, 0 when none arrived; it splits codes:
    // CURLE_WEIRD_SERVER_REPLY is notHttp at 0 but corruptBody at 200, and CURLE_OUT_OF_MEMORY is
    // other at 0 but tooLarge at 200.
    long status = 0;
    // Scheme of the address actually fetched; with CURLE_UNSUPPORTED_PROTOCOL, "ftp" or "" gives
    // refusedScheme while "http" or "https" gives notHttp.
    const char* scheme = "http";
    // Whether the transfer went through a proxy; reportOf turns it into a proxy address, since the
    // report has no flag of its own for this.
    bool proxied = false;
    // The proxy's status answer to CONNECT, 0 when no tunnel answer came; 200 means the tunnel
    // stood, so a later time bound stays timedOut, while 403 or 502 makes the failure the proxy's.
    long connectCode = 0;
    // Whether the site's TLS handshake finished inside the tunnel; after it, a receive error or a
    // non-HTTP answer is the site's, not the proxy's.
    bool handshakeDone = false;
    // The watcher flags tell CURLE_ABORTED_BY_CALLBACK apart: cancelled gives cancelled, stalled
    // gives timedOut, neither gives other.
    bool cancelled = false;
    bool stalled = false;
    // Set by the size watcher; only with it does CURLE_WRITE_ERROR read as tooLarge rather than
    // other.
    bool bodyTooLarge = false;
};

// Builds the report a transfer would leave, copying the case's fields over fixed host and message
// values, so two cases differ only where their Case fields differ.
TransferReport reportOf(const Case& c) {
    TransferReport report;
    report.result = c.result;
    report.httpStatus = c.status;
    report.effectiveScheme = c.scheme;
    // Left untouched on unproxied cases, so the report's default stands for a direct route.
    if (c.proxied) report.proxy = "proxy.test:3128";
    report.proxyConnectCode = c.connectCode;
    report.tlsHandshakeDone = c.handshakeDone;
    report.cancelled = c.cancelled;
    report.stalled = c.stalled;
    report.bodyTooLarge = c.bodyTooLarge;
    report.host = "127.0.0.1:8765";
    report.libcurlWords = "libcurl's words";
    return report;
}

// Walks the half-open range [begin, end) and checks only the failure kind; messages and carried
// fields are tested separately below.
void expectKinds(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        EXPECT_EQ(classifyTransfer(reportOf(*c)).failure, c->want);
    }
}

// Each case pins one code on a route without a proxy; where a code appears twice, the pair shows
// which other field decides between the kinds.
TEST(OutcomeTest, EachCodeOnADirectRouteIsItsKind) {
    const Case cases[] = {
        {.what = "done", .result = CURLE_OK, .want = F::none, .status = 200},
        {.what = "refused", .result = CURLE_COULDNT_CONNECT, .want = F::couldNotConnect},
        {.what = "TLS connect", .result = CURLE_SSL_CONNECT_ERROR, .want = F::couldNotConnect},
        {.what = "send", .result = CURLE_SEND_ERROR, .want = F::couldNotConnect},
        {.what = "no such host", .result = CURLE_COULDNT_RESOLVE_HOST, .want = F::hostNotFound},
        {.what = "time bound", .result = CURLE_OPERATION_TIMEDOUT, .want = F::timedOut},
        {.what = "declared length", .result = CURLE_FILESIZE_EXCEEDED, .want = F::tooLarge},
        {.what = "short body", .result = CURLE_PARTIAL_FILE, .want = F::cutShort},
        {.what = "receive", .result = CURLE_RECV_ERROR, .want = F::cutShort},
        {.what = "nothing", .result = CURLE_GOT_NOTHING, .want = F::cutShort},
        {.what = "bad encoding", .result = CURLE_BAD_CONTENT_ENCODING, .want = F::corruptBody},
        {.what = "HTTP/2", .result = CURLE_HTTP2, .want = F::cutShort},
        {.what = "HTTP/2 stream", .result = CURLE_HTTP2_STREAM, .want = F::cutShort},
        {.what = "redirects", .result = CURLE_TOO_MANY_REDIRECTS, .want = F::tooManyRedirects},
        {.what = "ftp address",
         .result = CURLE_UNSUPPORTED_PROTOCOL,
         .want = F::refusedScheme,
         .scheme = "ftp"},
        {.what = "no scheme",
         .result = CURLE_UNSUPPORTED_PROTOCOL,
         .want = F::refusedScheme,
         .scheme = ""},
        {.what = "answer that is not HTTP",
         .result = CURLE_UNSUPPORTED_PROTOCOL,
         .want = F::notHttp,
         .scheme = "http"},
        {.what = "https answer that is not HTTP",
         .result = CURLE_UNSUPPORTED_PROTOCOL,
         .want = F::notHttp,
         .scheme = "https"},
        {.what = "weird answer before a status",
         .result = CURLE_WEIRD_SERVER_REPLY,
         .want = F::notHttp},
        {.what = "header libcurl cannot take",
         .result = CURLE_WEIRD_SERVER_REPLY,
         .want = F::corruptBody,
         .status = 200},
        {.what = "certificate",
         .result = CURLE_PEER_FAILED_VERIFICATION,
         .want = F::certificateNotTrusted},
        {.what = "authority file",
         .result = CURLE_SSL_CACERT_BADFILE,
         .want = F::certificateNotTrusted},
        {.what = "issuer", .result = CURLE_SSL_ISSUER_ERROR, .want = F::certificateNotTrusted},
        {.what = "proxy name", .result = CURLE_COULDNT_RESOLVE_PROXY, .want = F::proxyFailed},
        {.what = "proxy", .result = CURLE_PROXY, .want = F::proxyFailed},
        {.what = "header over the limit",
         .result = CURLE_OUT_OF_MEMORY,
         .want = F::tooLarge,
         .status = 200},
        {.what = "memory before a response", .result = CURLE_OUT_OF_MEMORY, .want = F::other},
        {.what = "body over the bound",
         .result = CURLE_WRITE_ERROR,
         .want = F::tooLarge,
         .bodyTooLarge = true},
        {.what = "write refused", .result = CURLE_WRITE_ERROR, .want = F::other},
        {.what = "cancelled",
         .result = CURLE_ABORTED_BY_CALLBACK,
         .want = F::cancelled,
         .cancelled = true},
        {.what = "stalled",
         .result = CURLE_ABORTED_BY_CALLBACK,
         .want = F::timedOut,
         .stalled = true},
        {.what = "aborted otherwise", .result = CURLE_ABORTED_BY_CALLBACK, .want = F::other},
        {.what = "bad address", .result = CURLE_URL_MALFORMAT, .want = F::other},
        {.what = "option refused", .result = CURLE_UNKNOWN_OPTION, .want = F::other},
    };
    expectKinds(std::begin(cases), std::end(cases));
}

// The cases show the rule: a failure before the proxy's answer or before the site's handshake is
// proxyFailed, even for codes such as CURLE_URL_MALFORMAT, while a time bound, size bound,
// certificate or cancel after the route stood keeps its own kind.
TEST(OutcomeTest, FailuresThatAreTheProxysAreToldAsSuch) {
    const Case cases[] = {
        {.what = "done", .result = CURLE_OK, .want = F::none, .status = 200, .proxied = true},
        {.what = "done after a refused tunnel answer",
         .result = CURLE_OK,
         .want = F::none,
         .status = 200,
         .proxied = true,
         .connectCode = 407},
        {.what = "proxy refuses connections",
         .result = CURLE_COULDNT_CONNECT,
         .want = F::proxyFailed,
         .proxied = true},
        {.what = "proxy refuses the tunnel",
         .result = CURLE_RECV_ERROR,
         .want = F::proxyFailed,
         .scheme = "https",
         .proxied = true,
         .connectCode = 403},
        {.what = "tunnel refused, then the bound",
         .result = CURLE_OPERATION_TIMEDOUT,
         .want = F::proxyFailed,
         .proxied = true,
         .connectCode = 502},
        {.what = "proxy answers something that is not HTTP",
         .result = CURLE_UNSUPPORTED_PROTOCOL,
         .want = F::proxyFailed,
         .proxied = true},
        {.what = "https tunnel ends before the site's handshake",
         .result = CURLE_RECV_ERROR,
         .want = F::proxyFailed,
         .scheme = "https",
         .proxied = true},
        {.what = "https tunnel fails otherwise before the handshake",
         .result = CURLE_URL_MALFORMAT,
         .want = F::proxyFailed,
         .scheme = "https",
         .proxied = true},
        {.what = "https site cuts short after its handshake",
         .result = CURLE_RECV_ERROR,
         .want = F::cutShort,
         .scheme = "https",
         .proxied = true,
         .connectCode = 200,
         .handshakeDone = true},
        {.what = "http site cuts short",
         .result = CURLE_PARTIAL_FILE,
         .want = F::cutShort,
         .status = 200,
         .proxied = true},
        {.what = "time bound inside the tunnel stays",
         .result = CURLE_OPERATION_TIMEDOUT,
         .want = F::timedOut,
         .scheme = "https",
         .proxied = true,
         .connectCode = 200},
        {.what = "time bound after the proxy's answer stays",
         .result = CURLE_OPERATION_TIMEDOUT,
         .want = F::timedOut,
         .status = 200,
         .proxied = true},
        {.what = "proxy hangs before its answer to CONNECT",
         .result = CURLE_OPERATION_TIMEDOUT,
         .want = F::proxyFailed,
         .scheme = "https",
         .proxied = true},
        {.what = "proxy stalls before its answer",
         .result = CURLE_ABORTED_BY_CALLBACK,
         .want = F::proxyFailed,
         .proxied = true,
         .stalled = true},
        {.what = "proxy closes before its answer",
         .result = CURLE_GOT_NOTHING,
         .want = F::proxyFailed,
         .proxied = true},
        {.what = "proxy asks for credentials",
         .result = CURLE_OK,
         .want = F::proxyFailed,
         .status = 407,
         .proxied = true},
        {.what = "site's error page through the proxy",
         .result = CURLE_OK,
         .want = F::none,
         .status = 502,
         .proxied = true},
        {.what = "proxy's 407 on a direct route is the site's",
         .result = CURLE_OK,
         .want = F::none,
         .status = 407},
        {.what = "site inside the tunnel answers something that is not HTTP",
         .result = CURLE_UNSUPPORTED_PROTOCOL,
         .want = F::notHttp,
         .scheme = "https",
         .proxied = true,
         .connectCode = 200,
         .handshakeDone = true},
        {.what = "size bound stays",
         .result = CURLE_WRITE_ERROR,
         .want = F::tooLarge,
         .scheme = "https",
         .proxied = true,
         .bodyTooLarge = true},
        {.what = "certificate stays",
         .result = CURLE_PEER_FAILED_VERIFICATION,
         .want = F::certificateNotTrusted,
         .scheme = "https",
         .proxied = true},
        {.what = "cancel stays",
         .result = CURLE_ABORTED_BY_CALLBACK,
         .want = F::cancelled,
         .scheme = "https",
         .proxied = true,
         .cancelled = true},
        {.what = "proxy's name not found",
         .result = CURLE_COULDNT_RESOLVE_PROXY,
         .want = F::proxyFailed,
         .proxied = true},
    };
    expectKinds(std::begin(cases), std::end(cases));
}

// One report is changed step by step, so each expectation shows what a single field change does to
// the message.
TEST(OutcomeTest, MessageIsLibcurlsWordsOnAFailureOnly) {
    TransferReport report;
    report.libcurlWords = "libcurl's words";
    report.httpStatus = 200;
    EXPECT_EQ(classifyTransfer(report).message, "");

    report.result = CURLE_RECV_ERROR;
    EXPECT_EQ(classifyTransfer(report).message, "libcurl's words");

    // Here the classifier writes its own words for the header limit instead of libcurl's, matching
    // the tooLarge kind that status 200 selects.
    report.result = CURLE_OUT_OF_MEMORY;
    EXPECT_EQ(classifyTransfer(report).message, "response header over libcurl's size limit");
    // With no response status the same code is plain memory failure, and libcurl's words come
    // back.
    report.httpStatus = 0;
    EXPECT_EQ(classifyTransfer(report).message, "libcurl's words");

    // A cancel replaces libcurl's words with the classifier's own text.
    report.result = CURLE_ABORTED_BY_CALLBACK;
    report.cancelled = true;
    EXPECT_EQ(classifyTransfer(report).message, "cancelled");

    // A proxy's 407 comes as a response, so libcurl has no words for it.
    report = {};
    // Starting from an empty report means libcurlWords is unset, so the 407 text can only come
    // from the classifier.
    report.result = CURLE_OK;
    report.httpStatus = 407;
    report.effectiveScheme = "http";
    report.proxy = "proxy.test:3128";
    EXPECT_EQ(classifyTransfer(report).message, "the proxy asks for credentials (HTTP 407)");
}

// A failed multi call overrides both the result code and libcurl's words: the kind is other even
// with a proxy set, and the message is the multi call's, while host, proxy and status still pass
// through unchanged.
TEST(OutcomeTest, FailedMultiCallIsOtherWithItsWords) {
    TransferReport report;
    report.result = CURLE_FAILED_INIT;
    report.multiFailure = "the multi call's words";
    report.libcurlWords = "libcurl's words";
    report.proxy = "proxy.test:3128";
    report.host = "127.0.0.1:8765";
    report.httpStatus = 200;
    const FetchOutcome outcome = classifyTransfer(report);
    EXPECT_EQ(outcome.failure, F::other);
    EXPECT_EQ(outcome.proxy, "proxy.test:3128");
    EXPECT_EQ(outcome.message, "the multi call's words");
    EXPECT_EQ(outcome.host, "127.0.0.1:8765");
    EXPECT_EQ(outcome.httpStatus, 200);
}

// On success the zero-byte flag, the host and even a 404 status are carried over as they are; a
// 404 is not a failure kind.
TEST(OutcomeTest, HostStatusAndZeroByteAreKept) {
    TransferReport report;
    report.host = "example.org:443";
    report.httpStatus = 404;
    report.cutAtZeroByte = true;
    FetchOutcome outcome = classifyTransfer(report);
    EXPECT_EQ(outcome.failure, F::none);
    EXPECT_EQ(outcome.host, "example.org:443");
    EXPECT_EQ(outcome.httpStatus, 404);
    EXPECT_TRUE(outcome.cutAtZeroByte);

    // A failure hands nothing on, so nothing of it was cut.
    report.result = CURLE_PARTIAL_FILE;
    // Only the result differs from the first report, so clearing cutAtZeroByte comes from the
    // failure alone, while host is still kept.
    outcome = classifyTransfer(report);
    EXPECT_EQ(outcome.failure, F::cutShort);
    EXPECT_EQ(outcome.host, "example.org:443");
    EXPECT_FALSE(outcome.cutAtZeroByte);
}

}  // namespace
