// The address of a search: the site as the user names it, the keyword segment
// and the result-page addresses they go into. Pure bytes, no Qt.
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

// Why a text is no site, as a kind, so that the command line and the window
// each word it in their own language from one table.
struct SiteRefusal {
    enum class Kind {
        none,
        spaceOrControl,
        nonAscii,
        noScheme,
        noHost,
        userInfo,
        query,
        fragment,
        path,
        badIpv6,
        badIpv4,
        badHostName,
        badPort,
    };
    Kind kind = Kind::none;
    std::string host;  // the bad host, for the bad-host kinds only
};

// parseSiteAddress with the refusal as a kind; `reason` above is its English wording.
std::optional<SiteAddress> parseSiteAddress(std::string_view text, SiteRefusal& refusal);

// The refusal as the command line and stderr word it.
std::string englishReason(const SiteRefusal& refusal);
// The refusal as the window words it (UTF-8).
std::string chineseReason(const SiteRefusal& refusal);

// Scheme and authority (host and optional ":port") of the search site: http
// and the build value, unless the user names a site at start-up. Tests point
// them at a server of their own.
extern std::string searchScheme;
extern std::string searchHost;

// Points the searches at `site`.
void setSearchSite(const SiteAddress& site);

// The site the searches go to now, as the user writes it: scheme "://" authority.
std::string searchSiteText();

// Whether the searches go to the site fixed when the program was built, so a
// failure there may mean that the user has not named a site yet.
bool searchingBuildSite();

// Converts the keyword (program text) to UTF-8 and escapes it byte by byte:
// 0x21..0x7A but '#', '?' and '/' go out as they are, every other byte as %XX
// (upper-case hex).
// A keyword that does not convert gives the empty text, never a partial one.
std::string encodeKeywordBytes(std::string_view keyword);

// searchScheme + "://" + searchHost + "/s/".
std::string searchBase();

std::string firstPageAddress(std::string_view encodedKeyword);
std::string pageAddress(std::string_view encodedKeyword, int pageNumber);
