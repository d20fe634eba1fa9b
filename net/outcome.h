// How a request ended: the kinds of failure fetchUrl tells apart, and the one
// rule that reads them from what libcurl and the transfer's own watchers left.
#pragma once

#include <curl/curl.h>

#include <string>

// Why a request ended without a response. fetchUrl gives the empty text for
// each; lastFetchOutcome tells them apart from a page that is really empty.
enum class FetchFailure {
    none,                   // a response came; its status is in httpStatus
    couldNotConnect,        // refused, unreachable, or the connection failed
    hostNotFound,           // name resolution failed
    timedOut,               // a time bound ran out (connect, stall, whole request)
    tooLarge,               // the body passed maxBodyBytes, or the header libcurl's limit
    cutShort,               // the connection ended inside the response
    corruptBody,            // the body is not whole: its coding or its framing is broken
    notHttp,                // the answer is not HTTP at all
    tooManyRedirects,       // more than maxRedirects
    refusedScheme,          // an address, or a redirect, to a scheme other than http(s)
    redirectRefused,        // an outside site redirected to an address of this machine
    certificateNotTrusted,  // TLS: the server's certificate could not be verified
    proxyFailed,            // the proxy could not be reached, refused, or did not speak HTTP
    cancelled,              // cancelFetch
    other,                  // anything else: an option libcurl refuses, an address it
                            // cannot read, memory running out, no request made
};

struct FetchOutcome {
    FetchFailure failure = FetchFailure::none;
    long httpStatus = 0;  // the response's status; 0 when none came
    // "host:port" of the address that failed (after redirects, the last
    // one asked for), when it has one.
    std::string host;
    // libcurl's own words on a failure, or what was found broken (ASCII);
    // empty otherwise.
    std::string message;
    // The body held a zero byte, so the text handed on ends before it. Only
    // on a response: a failure hands nothing on.
    bool cutAtZeroByte = false;
    // "host:port" of the proxy the request went through (never its
    // credentials); empty for a direct route.
    std::string proxy{};
};

// What a transfer left behind, as the rule reads it.
struct TransferReport {
    CURLcode result = CURLE_OK;  // libcurl's code for the transfer
    // libcurl's words when a multi call failed, which ends the transfer
    // whatever `result` says; empty otherwise.
    std::string multiFailure;
    bool cancelled = false;      // cancelFetch ended it
    bool stalled = false;        // the stall watch ended it
    bool bodyTooLarge = false;   // the body sink ended it at the size bound
    bool cutAtZeroByte = false;  // the body held a zero byte
    long httpStatus = 0;         // CURLINFO_RESPONSE_CODE
    // The scheme of the address the transfer ended at, a redirect's included.
    std::string effectiveScheme;
    std::string proxy;              // the route's proxy as "host:port"; empty when direct
    long proxyConnectCode = 0;      // CURLINFO_HTTP_CONNECTCODE: the proxy's answer to CONNECT
    bool tlsHandshakeDone = false;  // CURLINFO_APPCONNECT_TIME_T is not zero
    // Why the body is not whole (its coding, its lengths); empty when it is.
    std::string corruptBody;
    std::string host;          // "host:port" of the address asked for (hostAndPort)
    std::string libcurlWords;  // the error buffer, or libcurl's words for `result`
};

// The outcome fetchUrl tells for a transfer.
FetchOutcome classifyTransfer(const TransferReport& report);
