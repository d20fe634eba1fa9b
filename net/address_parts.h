// The parts of an address that net/ reads itself, as libcurl reads them: the
// scheme, and the host and port the address asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/link_text.h"  // schemeOf and splitAuthority, the one readers of both

// http or https, the only schemes a request may use.
bool isWebScheme(std::string_view scheme);

// The host and port of an address as it writes them (splitAuthority's rule):
// an IPv6 host keeps its brackets, and the port is empty when the address
// names none.
using Authority = AuthorityParts;

// The authority of `url`, nullopt when it has no host. An address without
// "scheme://" is read from its start, as libcurl reads it when it guesses the
// scheme.
std::optional<Authority> authorityOf(std::string_view url);

// "host:port" of an address, the port from the scheme when the address names
// none; empty for what has no "scheme://" or no host.
std::string hostAndPort(std::string_view url);

// "host:port" of a proxy as the environment names it,
// [scheme://][user[:password]@]host[:port][/], for messages: never its user
// or password, even where a password holds a '/'; the port libcurl takes when
// it names none (443 for an https proxy, 1080 for any other). Empty when it
// names no host.
std::string proxyHostAndPort(std::string_view proxy);
