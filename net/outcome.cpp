#include "net/outcome.h"

#include "net/address_parts.h"

namespace {

FetchFailure failureOf(const TransferReport& report) {
    switch (report.result) {
        case CURLE_OK:
            // libcurl saw the transfer end well; the body's end may still be missing.
            return report.corruptBody.empty() ? FetchFailure::none : FetchFailure::corruptBody;
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SEND_ERROR:
            return FetchFailure::couldNotConnect;
        case CURLE_COULDNT_RESOLVE_HOST:
            return FetchFailure::hostNotFound;
        case CURLE_OPERATION_TIMEDOUT:
            return FetchFailure::timedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return FetchFailure::tooLarge;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return FetchFailure::cutShort;
        case CURLE_BAD_CONTENT_ENCODING:
            return FetchFailure::corruptBody;
        case CURLE_WEIRD_SERVER_REPLY:
            // After a status line, a header libcurl cannot take, such as a
            // Content-Length of -1; before one, no HTTP at all.
            return report.httpStatus != 0 ? FetchFailure::corruptBody : FetchFailure::notHttp;
        case CURLE_TOO_MANY_REDIRECTS:
            return FetchFailure::tooManyRedirects;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // libcurl says the same of an answer that is not HTTP at all.
            return isWebScheme(report.effectiveScheme) ? FetchFailure::notHttp
                                                       : FetchFailure::refusedScheme;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return FetchFailure::certificateNotTrusted;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_PROXY:
            return FetchFailure::proxyFailed;
        case CURLE_OUT_OF_MEMORY:
            // Also libcurl's code for a response header over its size limit;
            // when an allocation really failed, the request says so instead.
            return report.httpStatus != 0 ? FetchFailure::tooLarge : FetchFailure::other;
        case CURLE_WRITE_ERROR:
            if (report.bodyTooLarge) return FetchFailure::tooLarge;
            return report.corruptBody.empty() ? FetchFailure::other : FetchFailure::corruptBody;
        case CURLE_ABORTED_BY_CALLBACK:
            if (report.cancelled) return FetchFailure::cancelled;
            return report.stalled ? FetchFailure::timedOut : FetchFailure::other;
        default:
            return FetchFailure::other;
    }
}

// A failure on a route through a proxy is the proxy's when the proxy could
// not be reached, refused the request or its tunnel, asked for credentials
// (407), or closed, hung or answered something that is not HTTP before it
// answered at all (for http its answer is the response, for https its answer
// to CONNECT), or when an https tunnel through it never reached the site's
// TLS handshake. Kinds that say more (a size bound, a certificate, a cancel)
// stay as they are, and so does what the site answered through it, an error
// page included.
FetchFailure viaProxy(FetchFailure failure, const TransferReport& report) {
    const bool https = report.effectiveScheme == "https";
    if (report.result == CURLE_OK)
        return !https && report.httpStatus == 407 ? FetchFailure::proxyFailed : failure;
    if (failure == FetchFailure::couldNotConnect || report.proxyConnectCode >= 400)
        return FetchFailure::proxyFailed;
    const bool unanswered = failure == FetchFailure::cutShort || failure == FetchFailure::other ||
                            failure == FetchFailure::notHttp || failure == FetchFailure::timedOut;
    if (!unanswered) return failure;
    const bool proxyAnswered = https ? report.proxyConnectCode != 0 : report.httpStatus != 0;
    if (!proxyAnswered) return FetchFailure::proxyFailed;
    // Only inside a tunnel's TLS does the site answer for itself.
    if (https && !report.tlsHandshakeDone && failure != FetchFailure::timedOut)
        return FetchFailure::proxyFailed;
    return failure;
}

}  // namespace

FetchOutcome classifyTransfer(const TransferReport& report) {
    FetchOutcome outcome;
    outcome.host = report.host;
    outcome.httpStatus = report.httpStatus;
    outcome.proxy = report.proxy;
    if (!report.multiFailure.empty()) {
        outcome.failure = FetchFailure::other;
        outcome.message = report.multiFailure;
        return outcome;
    }
    outcome.failure = failureOf(report);
    if (!report.proxy.empty()) outcome.failure = viaProxy(outcome.failure, report);
    if (outcome.failure == FetchFailure::cancelled) {
        outcome.message = "cancelled";
    } else if (outcome.failure == FetchFailure::proxyFailed && report.result == CURLE_OK) {
        outcome.message = "the proxy asks for credentials (HTTP 407)";
    } else if (outcome.failure == FetchFailure::corruptBody && !report.corruptBody.empty()) {
        outcome.message = report.corruptBody;
    } else if (report.result == CURLE_OUT_OF_MEMORY && outcome.failure == FetchFailure::tooLarge) {
        outcome.message = "response header over libcurl's size limit";
    } else if (report.result != CURLE_OK) {
        outcome.message = report.libcurlWords;
    }
    outcome.cutAtZeroByte = outcome.failure == FetchFailure::none && report.cutAtZeroByte;
    return outcome;
}
