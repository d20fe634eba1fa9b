// The options one request sets on the HTTP client handle. Each makes the
// request what fetchUrl promises (bounded, web schemes only, shaped like a
// browser's), so every one is checked and a request that misses one is not
// sent at all; a libcurl too old to know an option refuses it.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/curl_handles.h"
#include "net/curl_library.h"
#include "net/name_resolution.h"
#include "net/request_settings.h"
#include "net/response_head.h"
#include "net/transfer_watch.h"

// Sets options on a handle and keeps the first that libcurl refuses.
class OptionSetter {
public:
    // `refused` is an option to refuse as libcurl would (FetchFaults).
    OptionSetter(CURL* curl, std::optional<CURLoption> refused) : curl_(curl), fault_(refused) {}

    template <typename Value>
    void set(CURLoption option, const char* name, Value value) {
        if (refusedName_) return;
        const CURLcode code = fault_ == option ? CURLE_UNKNOWN_OPTION
                                               : curlLibrary()->easySetopt(curl_, option, value);
        if (code == CURLE_OK) return;
        refusedName_ = name;
        refusal_ = code;
    }

    bool refused() const { return refusedName_ != nullptr; }

    // The option refused, the library's version and libcurl's words.
    std::string refusal() const;

private:
    CURL* curl_;
    std::optional<CURLoption> fault_;
    const char* refusedName_ = nullptr;
    CURLcode refusal_ = CURLE_OK;
};

// The option's own name goes into the message of a refusal.
#define SET_OPTION(setter, option, value) (setter).set(option, #option, value)

// Drops the handle's pointers to one request's locals however the request
// ends; the open connections stay.
class HandleReset {
public:
    explicit HandleReset(CURL* curl) : curl_(curl) {}
    ~HandleReset() { curlLibrary()->easyReset(curl_); }
    HandleReset(const HandleReset&) = delete;
    HandleReset& operator=(const HandleReset&) = delete;

private:
    CURL* curl_;
};

// True for "post" in any letter case; every other method, the empty one
// included, is sent as GET.
bool isPostMethod(std::string_view method);

// The headers fetchUrl sets, in the order they leave: for GET Content-Type
// and Accept-Language; for POST Content-Type, Content-Length (bodyBytes) and
// Accept-Language. The list also removes libcurl's own "Expect:" header,
// which a POST body would otherwise bring.
CurlSlist requestHeaders(bool post, std::size_t bodyBytes);

// The answers of `resolution` as CURLOPT_RESOLVE takes them; empty for none.
CurlSlist resolveList(const NameResolution& resolution);

// Schemes, the browser's look, and the route: `proxy` (empty goes direct)
// and the authorities of `trustedCaFile` (empty: the system's store).
// Redirects are not followed: the request follows them itself, hop by hop
// (net/page_request.h).
void setTransportOptions(OptionSetter& options, const std::string& proxy,
                         const std::string& trustedCaFile);

// The answers `resolve` gives (set when there are any) and the gate of the
// names not found (set when there are any).
void setNameOptions(OptionSetter& options, const CurlSlist& resolve, ResolverGate& gate,
                    const NameResolution& resolution);

// The time a whole request may take, its redirects included: the shorter of
// the bounds' and the caller's `timeoutMs`, which may be infiniteTimeout.
long requestTimeMs(const RequestBounds& bounds, std::uint32_t timeoutMs);

// The connect bound, the bound of one hop (`timeLeftMs`, at least 1: what is
// left of requestTimeMs) and the stall watch.
void setTimeOptions(OptionSetter& options, const RequestBounds& bounds, long timeLeftMs,
                    StallWatch& watch);

// GET, or POST with `body`.
void setMethodOptions(OptionSetter& options, bool post, const std::string& body);

// The body's size bound, where its bytes go still coded (`sink` decodes them),
// and where the response's header lines go.
void setBodyOptions(OptionSetter& options, const RequestBounds& bounds, BodySink& sink,
                    ResponseHead& head);
