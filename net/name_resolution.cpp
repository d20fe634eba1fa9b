/*
 * Decides whether libcurl may go on with a name look-up or must fail it because the name is listed
 * as not found. Names match ignoring letter case and one final dot; ResolverGate keeps the proxy's
 * host from construction and, on each look-up, checks that host or else the transfer's effective
 * URL's host.
 */
#include "net/name_resolution.h"

#include <algorithm>
#include <optional>

#include "net/address_parts.h"
#include "net/curl_library.h"
#include "text/ascii.h"

namespace {

// Drops one final dot only: "a.b.." becomes "a.b.".
std::string_view withoutFinalDot(std::string_view name) {
    if (name.ends_with('.')) name.remove_suffix(1);
    return name;
}

// Compared without allocating: the gate runs inside libcurl's C frames.
bool sameName(std::string_view a, std::string_view b) noexcept {
    a = withoutFinalDot(a);
    b = withoutFinalDot(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLowered(x) == asciiLowered(y); });
}

}  // namespace

// An empty host is never refused, even if the list holds an empty name.
bool resolvesToNothing(const NameResolution& resolution, std::string_view host) noexcept {
    return !host.empty() &&
           std::any_of(resolution.notFound.begin(), resolution.notFound.end(),
                       [host](const std::string& name) { return sameName(name, host); });
}

ResolverGate::ResolverGate(const NameResolution& resolution, CURL* curl, std::string_view proxy)
    : resolution_(resolution), curl_(curl) {
    if (const std::optional<Authority> authority = authorityOf(proxy)) proxyHost_ = authority->host;
}

int ResolverGate::beforeLookUp(void*, void*, void* gate) {
    // Non-zero fails the look-up; 0 lets libcurl go on.
    return static_cast<const ResolverGate*>(gate)->refuses() ? 1 : 0;
}

bool ResolverGate::refuses() const noexcept {
    // With a proxy, only the proxy's name is checked, never the site's.
    if (!proxyHost_.empty()) return resolvesToNothing(resolution_, proxyHost_);
    char* url = nullptr;
    // Without a readable effective URL the look-up goes ahead.
    if (curlLibrary()->easyGetinfo(curl_, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return false;
    const std::optional<Authority> authority = authorityOf(url);
    return authority && resolvesToNothing(resolution_, authority->host);
}
