/*
 * Reads the host and port out of request and proxy addresses with splitAuthority: authorityOf
 * strips scheme, path and credentials, hostAndPort adds the scheme's default port, and
 * proxyHostAndPort strips credentials before the path, so a password holding '/' stays out of
 * messages.
 */
#include "net/address_parts.h"

#include "text/ascii.h"

bool isWebScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

std::optional<Authority> authorityOf(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    std::string_view authority =
        schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty()) return std::nullopt;
    return splitAuthority(authority);
}

std::string hostAndPort(std::string_view url) {
    const std::optional<Authority> authority = authorityOf(url);
    // Unlike authorityOf, an address without "://" gives an empty result here, since it has no
    // scheme to take a default port from.
    if (!authority || url.find("://") == std::string_view::npos) return {};
    const std::string host(authority->host);
    if (!authority->port.empty()) return host + ":" + std::string(authority->port);
    const std::string scheme = schemeOf(url);
    if (scheme == "http") return host + ":80";
    if (scheme == "https") return host + ":443";
    return host;
}

std::string proxyHostAndPort(std::string_view proxy) {
    const std::size_t schemeEnd = proxy.find("://");
    std::string_view rest =
        schemeEnd == std::string_view::npos ? proxy : proxy.substr(schemeEnd + 3);
    // Everything before the last '@' may be credentials, whatever it holds.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    // Only now is the path cut off: "u:pa/ss@h:3128" first loses "u:pa/ss@", so the '/' in the
    // password is not taken for the start of a path.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const Authority authority = splitAuthority(rest);
    if (authority.host.empty()) return {};
    std::string port(authority.port);
    if (port.empty()) port = schemeOf(proxy) == "https" ? "443" : "1080";
    return std::string(authority.host) + ":" + port;
}
