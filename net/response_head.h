// The header fields of a response that say how its body is framed and coded,
// read from libcurl's header callback. libcurl takes the first of two
// Content-Length headers that disagree and decodes nothing itself
// (net/body_decoding.h), so both are read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ResponseHead {
    // The status of the response's status line; 0 before one.
    int status = 0;
    // A Location header came.
    bool location = false;
    // Every Content-Encoding value of the response, joined with ", ".
    std::string contentEncoding;
    // The length every Content-Length header agrees on; none when none came.
    std::optional<std::uint64_t> contentLength;
    // Why the framing cannot be trusted: lengths that disagree, or one that
    // is not a plain decimal number (English). Empty while it can.
    std::string fault;

    // Takes one header line as libcurl hands it over, line end included. A
    // status line begins a new response (an interim 1xx, a redirect, a
    // proxy's answer to CONNECT, the final one), so it forgets the fields
    // read before it. False once the framing cannot be trusted.
    bool take(std::string_view line);

    // A redirect, which the request follows instead of keeping its body.
    bool redirects() const { return status >= 300 && status < 400 && location; }
};

// CURLOPT_HEADERFUNCTION for a ResponseHead passed as CURLOPT_HEADERDATA: a
// fault ends the transfer.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* head);
