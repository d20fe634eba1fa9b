#include "net/request_options.h"

#include <algorithm>

#include "text/ascii.h"

namespace {

// Some sites serve other markup, or nothing, to clients that do not look
// like a browser.
constexpr const char* browserUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0";

}  // namespace

std::string OptionSetter::refusal() const {
    const CurlLibrary& lib = *curlLibrary();
    return std::string(refusedName_) + " refused by libcurl " +
           lib.versionInfo(CURLVERSION_NOW)->version + ": " + lib.easyStrerror(refusal_);
}

bool isPostMethod(std::string_view method) {
    return equalsIgnoringAsciiCase(method, "post");
}

CurlSlist requestHeaders(bool post, std::size_t bodyBytes) {
    CurlSlist list;
    if (post) {
        appendLine(list, "Content-Type: application/x-www-form-urlencoded");
        appendLine(list, "Content-Length: " + std::to_string(bodyBytes));
    } else {
        appendLine(list, "Content-Type: text/XML");
    }
    appendLine(list, "Accept-Language: zh-cn");
    // A bare "Name:" line tells libcurl to leave that header out.
    appendLine(list, "Expect:");
    return list;
}

CurlSlist resolveList(const NameResolution& resolution) {
    CurlSlist list;
    for (const std::string& entry : resolution.addresses) appendLine(list, entry);
    return list;
}

void setTransportOptions(OptionSetter& options, const std::string& proxy,
                         const std::string& trustedCaFile) {
    SET_OPTION(options, CURLOPT_NOSIGNAL, 1L);
    // Only web pages: no file:, ftp: or other scheme (a redirect's is checked
    // before its hop is asked).
    SET_OPTION(options, CURLOPT_PROTOCOLS_STR, "http,https");
    SET_OPTION(options, CURLOPT_FOLLOWLOCATION, 0L);
    // Send the address unchanged; a keyword of ".." must not climb the path.
    SET_OPTION(options, CURLOPT_PATH_AS_IS, 1L);
    SET_OPTION(options, CURLOPT_USERAGENT, browserUserAgent);
    // Every coding asked for here is one that collectBody checks whole.
    SET_OPTION(options, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // The route is ours (net/request_route.h): an empty proxy goes direct, and
    // an empty no-proxy list keeps libcurl from reading the environment's own.
    SET_OPTION(options, CURLOPT_PROXY, proxy.c_str());
    SET_OPTION(options, CURLOPT_NOPROXY, "");
    if (!trustedCaFile.empty()) SET_OPTION(options, CURLOPT_CAINFO, trustedCaFile.c_str());
}

void setNameOptions(OptionSetter& options, const CurlSlist& resolve, ResolverGate& gate,
                    const NameResolution& resolution) {
    if (resolve) SET_OPTION(options, CURLOPT_RESOLVE, resolve.get());
    if (resolution.notFound.empty()) return;
    SET_OPTION(options, CURLOPT_RESOLVER_START_FUNCTION, ResolverGate::beforeLookUp);
    SET_OPTION(options, CURLOPT_RESOLVER_START_DATA, &gate);
}

long requestTimeMs(const RequestBounds& bounds, std::uint32_t timeoutMs) {
    const long totalMs = static_cast<long>(bounds.totalTimeout.count());
    return timeoutMs == infiniteTimeout ? totalMs : std::min(totalMs, static_cast<long>(timeoutMs));
}

void setTimeOptions(OptionSetter& options, const RequestBounds& bounds, long timeLeftMs,
                    StallWatch& watch) {
    SET_OPTION(options, CURLOPT_CONNECTTIMEOUT_MS,
               static_cast<long>(bounds.connectTimeout.count()));
    SET_OPTION(options, CURLOPT_TIMEOUT_MS, timeLeftMs);
    SET_OPTION(options, CURLOPT_NOPROGRESS, 0L);
    SET_OPTION(options, CURLOPT_XFERINFOFUNCTION, checkStall);
    SET_OPTION(options, CURLOPT_XFERINFODATA, &watch);
}

void setMethodOptions(OptionSetter& options, bool post, const std::string& body) {
    if (!post) {
        SET_OPTION(options, CURLOPT_HTTPGET, 1L);
        return;
    }
    SET_OPTION(options, CURLOPT_POST, 1L);
    SET_OPTION(options, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    SET_OPTION(options, CURLOPT_POSTFIELDS, body.c_str());
}

void setBodyOptions(OptionSetter& options, const RequestBounds& bounds, BodySink& sink,
                    ResponseHead& head) {
    // Refuses a declared length over the bound before the body comes;
    // collectBody catches the rest (no length given, or a compressed body).
    SET_OPTION(options, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bounds.maxBodyBytes));
    // The body comes as sent and collectBody decodes it, so that a stream
    // without its end is refused (net/body_decoding.h); Accept-Encoding still
    // goes out as set above.
    SET_OPTION(options, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    SET_OPTION(options, CURLOPT_WRITEFUNCTION, collectBody);
    SET_OPTION(options, CURLOPT_WRITEDATA, &sink);
    SET_OPTION(options, CURLOPT_HEADERFUNCTION, collectHeader);
    SET_OPTION(options, CURLOPT_HEADERDATA, &head);
}
