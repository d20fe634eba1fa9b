// How the names a request meets become addresses. By default libcurl asks the
// system's resolver; tests give their own answers, so that no name of theirs
// goes to a resolver at all.
#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

// Its parts have initialisers, so that a caller may name only the one it gives.
struct NameResolution {
    // Answers in libcurl's CURLOPT_RESOLVE form, "name:port:address" (more
    // addresses after commas): that name at that port is that address, and
    // no resolver is asked.
    std::vector<std::string> addresses{};
    // Names that resolve to nothing (any letter case, a final dot or none). A
    // request that has to look one up fails before a resolver is asked, as
    // libcurl fails a name that its resolver does not know, in its own words:
    // CURLE_COULDNT_RESOLVE_HOST (hostNotFound), or for the proxy's name
    // CURLE_COULDNT_RESOLVE_PROXY (proxyFailed).
    std::vector<std::string> notFound{};

    bool operator==(const NameResolution&) const = default;
};

// Whether `host` is one of the names `resolution` says are not found.
bool resolvesToNothing(const NameResolution& resolution, std::string_view host) noexcept;

// Refuses libcurl's look-ups of the names that are not found. libcurl calls
// its resolver-start callback before every look-up it has no answer for, a
// literal address's included, and returning non-zero fails that look-up as
// above. It does not say which name it looks up, so the gate reads it from the
// transfer: through a proxy the proxy's name (the proxy looks up the site's),
// otherwise the host of the address the transfer is at, a redirect's
// included. (A SOCKS proxy without remote names would have libcurl look up the
// site's name too; fetchUrl's routes use none.)
class ResolverGate {
public:
    // `proxy` is the route's proxy, empty for a direct one.
    ResolverGate(const NameResolution& resolution, CURL* curl, std::string_view proxy);
    ResolverGate(const ResolverGate&) = delete;
    ResolverGate& operator=(const ResolverGate&) = delete;

    // CURLOPT_RESOLVER_START_FUNCTION, with the gate as CURLOPT_RESOLVER_START_DATA.
    static int beforeLookUp(void* resolverState, void* reserved, void* gate);

private:
    bool refuses() const noexcept;

    const NameResolution& resolution_;
    CURL* curl_;
    std::string proxyHost_;
};
