/*
 * Decides, for each address a request asks for, whether it goes direct or through the proxy the
 * environment names, and whether a redirect may be followed. readProxyVariables takes the
 * variables once. proxyFor picks one by scheme, falling back to the all variable, then drops it
 * when goesDirect holds for the URL's host. goesDirect first checks isThisMachine, then walks the
 * no_proxy list, matching each entry as an address range when the host parses as an address and as
 * a domain otherwise. redirectRefusal reuses isThisMachine for redirect targets.
 */
#include "net/request_route.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "net/address_parts.h"
#include "text/ascii.h"

namespace {

// An IP address in network byte order: 4 bytes for IPv4, 16 for IPv6.
struct IpAddress {
    // The family says how many of the 16 bytes count: only the first 4 for AF_INET.
    int family = AF_INET;
    std::array<unsigned char, 16> bytes{};
};

// A host written as an address: IPv4 in any form libcurl reads as one (it
// normalises 127.1 or 0x7f.0.0.1 as inet_aton does), or IPv6 in brackets.
std::optional<IpAddress> hostAddress(std::string_view host) {
    IpAddress address;
    if (host.starts_with('[') && host.ends_with(']')) {
        const std::string inner(host.substr(1, host.size() - 2));
        address.family = AF_INET6;
        // inet_pton takes no brackets, so only the text between them is parsed.
        if (inet_pton(AF_INET6, inner.c_str(), address.bytes.data()) != 1) return std::nullopt;
        return address;
    }
    // inet_aton would also take a dotted number followed by a space and more.
    if (host.empty() || host.find_first_not_of("0123456789abcdefx.") != std::string_view::npos)
        return std::nullopt;
    const std::string text(host);
    in_addr ipv4{};
    if (inet_aton(text.c_str(), &ipv4) == 0) return std::nullopt;
    // s_addr is already in network byte order, so its 4 bytes copy straight in.
    std::memcpy(address.bytes.data(), &ipv4.s_addr, 4);
    return address;
}

// 127.0.0.0/8, 0.0.0.0, ::1, :: and ::ffff:127.0.0.0/104.
bool isOwnAddress(const IpAddress& address) {
    const auto& b = address.bytes;
    if (address.family == AF_INET) return b[0] == 127 || (b[0] | b[1] | b[2] | b[3]) == 0;
    // Both :: and ::1 and the IPv4-mapped form begin with ten zero bytes; anything else is not
    // this machine.
    const bool zeroPrefix =
        std::all_of(b.begin(), b.begin() + 10, [](unsigned char c) { return c == 0; });
    if (!zeroPrefix) return false;
    const bool mapped = b[10] == 0xff && b[11] == 0xff;
    if (mapped) return b[12] == 127;
    // Bytes 10 to 14 zero and the last 0 or 1: :: or ::1.
    return b[10] == 0 && b[11] == 0 && b[12] == 0 && b[13] == 0 && b[14] == 0 && b[15] <= 1;
}

// Whether the first `bits` bits of two addresses of one family agree.
bool samePrefix(const IpAddress& a, const IpAddress& b, unsigned bits) {
    const unsigned whole = bits / 8;
    if (!std::equal(a.bytes.begin(), a.bytes.begin() + whole, b.bytes.begin())) return false;
    const unsigned rest = bits % 8;
    if (rest == 0) return true;
    // bits 20 gives whole 2, rest 4, mask 0xf0: only the high four bits of the third byte are
    // compared. A full length (32 or 128) returns above, before indexing past the address.
    const auto mask = static_cast<unsigned char>(0xff << (8 - rest));
    return (a.bytes[whole] & mask) == (b.bytes[whole] & mask);
}

// A no_proxy entry "address" or "address/bits" against an address host: as
// libcurl reads one, a missing or zero bit count asks for the whole address.
bool rangeHolds(std::string_view entry, const IpAddress& host) {
    const unsigned length = host.family == AF_INET ? 32 : 128;
    unsigned bits = length;
    if (const std::size_t slash = entry.find('/'); slash != std::string_view::npos) {
        const std::string count(entry.substr(slash + 1));
        entry = entry.substr(0, slash);
        char* end = nullptr;
        const unsigned long value = std::strtoul(count.c_str(), &end, 10);
        if (count.empty() || *end != '\0' || value > length) return false;
        if (value != 0) bits = static_cast<unsigned>(value);
    }
    if (entry.starts_with('[') && entry.ends_with(']')) entry = entry.substr(1, entry.size() - 2);
    IpAddress range;
    range.family = host.family;
    const std::string text(entry);
    // An entry of the other family fails to parse and matches nothing.
    if (inet_pton(host.family, text.c_str(), range.bytes.data()) != 1) return false;
    return samePrefix(range, host, bits);
}

// A no_proxy entry against a host name: the name itself or one under it.
bool domainHolds(std::string_view entry, std::string_view host) {
    // ".example.org" and "example.org." both become "example.org".
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.ends_with('.')) entry.remove_suffix(1);
    if (entry.empty()) return false;
    const std::string domain = asciiLowered(entry);
    // The byte before the suffix must be a dot, so "badexample.org" does not match "example.org".
    // The host arrives lowered from goesDirect.
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // Unset and set-but-empty both give "", which eitherVariable treats alike.
    return value ? value : "";
}

// The first of two variables that is set and not empty.
std::string eitherVariable(const char* first, const char* second) {
    std::string value = environment(first);
    return value.empty() ? environment(second) : value;
}

}  // namespace

ProxyVariables readProxyVariables() {
    ProxyVariables variables;
    variables.http = environment("http_proxy");
    variables.https = eitherVariable("https_proxy", "HTTPS_PROXY");
    variables.all = eitherVariable("all_proxy", "ALL_PROXY");
    variables.noProxy = eitherVariable("no_proxy", "NO_PROXY");
    return variables;
}

bool isThisMachine(std::string_view host) {
    const std::string name = asciiLowered(host);
    // Lowering first lets a form such as 0X7F.1 parse as an address.
    const std::optional<IpAddress> address = hostAddress(name);
    return name == "localhost" || (address && isOwnAddress(*address));
}

bool goesDirect(std::string_view host, std::string_view noProxy) {
    if (isThisMachine(host)) return true;
    if (noProxy == "*") return true;
    std::string name = asciiLowered(host);
    const std::optional<IpAddress> address = hostAddress(name);
    // A trailing dot is dropped from names only, so "example.org." matches entry "example.org".
    if (!address && name.ends_with('.')) name.pop_back();
    std::string_view rest = noProxy;
    while (!rest.empty()) {
        // "a, b" splits into "a", an empty entry and "b"; the empty one is skipped below.
        const std::size_t separator = rest.find_first_of(", ");
        const std::string_view entry = rest.substr(0, separator);
        rest =
            separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
        if (entry.empty()) continue;
        if (address ? rangeHolds(entry, *address) : domainHolds(entry, name)) return true;
    }
    return false;
}

std::string proxyFor(std::string_view url, const ProxyVariables& variables) {
    const std::string scheme = schemeOf(url);
    std::string proxy;
    if (scheme == "http") proxy = variables.http;
    if (scheme == "https") proxy = variables.https;
    // The all variable covers any scheme, an empty one included, when the scheme's own variable is
    // empty.
    if (proxy.empty()) proxy = variables.all;
    if (proxy.empty()) return proxy;
    const std::optional<Authority> authority = authorityOf(url);
    // A URL with no authority keeps the proxy.
    if (authority && goesDirect(authority->host, variables.noProxy)) return {};
    return proxy;
}

RedirectRefusal redirectRefusal(std::string_view from, std::string_view to) {
    if (!isWebScheme(schemeOf(to))) return RedirectRefusal::scheme;
    const std::optional<Authority> source = authorityOf(from);
    const std::optional<Authority> target = authorityOf(to);
    // A source without an authority counts as outside; a redirect from this machine to itself is
    // followed.
    const bool outside = !source || !isThisMachine(source->host);
    if (outside && target && isThisMachine(target->host)) return RedirectRefusal::intoThisMachine;
    return RedirectRefusal::none;
}
