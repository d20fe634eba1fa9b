// The search site as the user names it: an http or https address that holds a
// scheme and an authority and nothing else. Pure bytes, no Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct SiteAddress {
    std::string scheme;     // "http" or "https", in lower case whatever case it was given in
    std::string authority;  // the host as given, and ":port" when one was given
};

// Reads SCHEME://HOST[:PORT][/], where SCHEME is http or https in any letter
// case, HOST a host name, a dotted IPv4 address or a bracketed IPv6 address,
// and PORT a number from 1 to 65535 without leading zeros. Anything else (a
// path, a query, a fragment, user info, spaces, control or non-ASCII bytes)
// gives nothing, and `reason` says what is wrong without echoing unsafe bytes.
std::optional<SiteAddress> parseSiteAddress(std::string_view text, std::string& reason);
