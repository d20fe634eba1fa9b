/*
 * Checks a site address the user names and turns it into a scheme and an authority. The checks run
 * in a fixed chain: bad bytes, the scheme, parts that are no authority, then the host and the
 * port. The first one that fails sets a refusal kind, which one table words in English or Chinese.
 * The chosen site goes into searchScheme and searchHost, and every result-page address is built
 * from those two. A keyword goes out as UTF-8, with each byte outside a plain range
 * percent-escaped.
 */
#include "search/search_address.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "build_config.h"
#include "text/ascii.h"
#include "text/codepage.h"
#include "text/link_text.h"
#include "text/unicode.h"

// Defaults to http and the build's host. setSearchSite replaces both, and searchingBuildSite
// compares both.
std::string searchScheme = "http";
std::string searchHost = buildConfig::searchHost;

namespace {

// '#' would start a fragment, which never reaches the site; '?' a query that
// the site's path never sees; '/' a path segment of its own, read as the page
// number or as a second segment; '%' an escape the site decodes, so "%41"
// would search "A". Each is sent escaped, as part of the keyword.
bool isSentAsIs(unsigned char b) {
    // The range leaves out space, control bytes, '{' '|' '}' '~', DEL and every byte from 0x80 up,
    // so "a b" goes out as "a%20b".
    return b >= 0x21 && b <= 0x7A && b != '#' && b != '?' && b != '/' && b != '%';
}

void appendEscaped(unsigned char b, std::string& out) {
    // High nibble first: 0xE4 gives 14 and 4, so "%E4".
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(hexDigits[b >> 4]);
    out.push_back(hexDigits[b & 0x0F]);
}

// ---- The site as the user names it ----------------------------------------

bool allDigits(std::string_view text) {
    // An empty text fails, so an empty label or an empty port is never taken for a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// Empty parts are kept: "a..b" gives "a", "", "b", and "1.2.3." gives four parts, the last one
// empty. The empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// A decimal without leading zeros, so that no reader takes it for octal, and
// short enough for a port.
std::optional<int> plainNumber(std::string_view text) {
    // Five digits at most keep the value below 100000, so it cannot overflow an int. "0" passes
    // and "08" does not. "65536" passes here; the port range check refuses it later.
    if (!allDigits(text) || text.size() > 5 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

bool isIpv4(std::string_view text) {
    const auto parts = split(text, '.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](auto part) {
               const std::optional<int> number = plainNumber(part);
               return number && *number <= 255;
           });
}

bool isHostLabel(std::string_view label) {
    // A label holds 1 to 63 letters, digits or hyphens and neither starts nor ends with a hyphen.
    const auto inLabel = [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '-'; };
    return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(), inLabel);
}

bool isHostName(std::string_view host) {
    const auto labels = split(host, '.');
    // Because split keeps empty parts, "example.com." has an empty last label and is refused, as
    // is "a..b".
    return host.size() <= 253 && std::all_of(labels.begin(), labels.end(), isHostLabel);
}

// Counts the 16-bit groups of one side of an IPv6 address; an IPv4 tail, when
// allowed, stands for two. Nothing when a group is malformed.
std::optional<int> ipv6Groups(std::string_view side, bool ipv4TailAllowed) {
    // An empty side counts no groups, so "::" alone gives 0 + 0.
    if (side.empty()) return 0;
    const auto groups = split(side, ':');
    int count = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string_view group = groups[i];
        if (ipv4TailAllowed && i + 1 == groups.size() && isIpv4(group)) {
            count += 2;
        } else if (!group.empty() && group.size() <= 4 &&
                   std::all_of(group.begin(), group.end(), isAsciiHexDigit)) {
            count += 1;
        } else {
            return std::nullopt;
        }
    }
    return count;
}

bool isIpv6(std::string_view text) {
    const auto gap = text.find("::");
    // Without a gap the address needs eight groups, or six plus an IPv4 tail.
    if (gap == std::string_view::npos) return ipv6Groups(text, true) == 8;
    // A second "::" is refused. The search from gap + 1 also catches ":::".
    if (text.find("::", gap + 1) != std::string_view::npos) return false;
    const auto before = ipv6Groups(text.substr(0, gap), false);
    const auto after = ipv6Groups(text.substr(gap + 2), true);
    // The gap stands for at least one group, so the sides hold at most 7 between them. Only the
    // right side may end in an IPv4 tail.
    return before && after && *before + *after <= 7;
}

// Each kind of refusal in the words of the command line and of the window;
// "{}" stands for the host quoted.
struct RefusalWording {
    SiteRefusal::Kind kind;
    std::string_view english;
    std::string_view chinese;
};

using Kind = SiteRefusal::Kind;

// worded looks entries up by kind, so their order does not matter. Kind none has no entry and is
// worded as the empty text.
constexpr RefusalWording refusalWordings[] = {
    {Kind::spaceOrControl, "it holds a space or a control character", "地址中含有空格或控制字符"},
    {Kind::nonAscii,
     "it holds a non-ASCII byte (write an international host name in its xn-- form)",
     "地址中含有非 ASCII 字符（国际化域名请写成 xn-- 形式）"},
    {Kind::noScheme, "it does not start with http:// or https://",
     "地址不是以 http:// 或 https:// 开头"},
    {Kind::noHost, "it names no host", "地址中没有主机名"},
    {Kind::userInfo, "user info (NAME@) is not allowed", "地址中不能含有用户信息（名字@）"},
    {Kind::query, "a query (?) is not allowed", "地址中不能含有查询部分（?）"},
    {Kind::fragment, "a fragment (#) is not allowed", "地址中不能含有片段（#）"},
    {Kind::path, "a path is not allowed: give the site alone, the program adds /s/KEYWORD",
     "地址中不能含有路径：只填站点，程序会自己加上 /s/关键词"},
    {Kind::badIpv6, "{} is not a valid bracketed IPv6 address", "{} 不是有效的方括号 IPv6 地址"},
    {Kind::badIpv4, "{} is not a valid IPv4 address", "{} 不是有效的 IPv4 地址"},
    {Kind::badHostName, "{} is not a valid host name", "{} 不是有效的主机名"},
    {Kind::badPort, "the port must be a number from 1 to 65535 without leading zeros",
     "端口必须是 1 到 65535 之间的数，不带前导零"},
};

// `language` picks the table's column. The first "{}" is replaced by the host, quoted by
// quotedForMessage in the matching language.
std::string worded(const SiteRefusal& refusal, std::string_view RefusalWording::*language,
                   MessageLanguage quoting) {
    for (const RefusalWording& wording : refusalWordings) {
        if (wording.kind != refusal.kind) continue;
        std::string text(wording.*language);
        if (const std::size_t at = text.find("{}"); at != std::string::npos)
            text.replace(at, 2, quotedForMessage(refusal.host, 200, quoting));
        return text;
    }
    return {};
}

std::optional<SiteRefusal> refusedAs(Kind kind, std::string_view host = {}) {
    // The host is filled in only for the bad-host kinds; the others leave it empty.
    return SiteRefusal{kind, std::string(host)};
}

// Bytes no address may hold, whatever their place.
std::optional<SiteRefusal> badByte(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The first bad byte decides, so "a b\x80" is refused as spaceOrControl.
        if (b <= 0x20 || b == 0x7F) return refusedAs(Kind::spaceOrControl);
        if (b >= 0x80) return refusedAs(Kind::nonAscii);
    }
    return std::nullopt;
}

// The part after "scheme://": what is not an authority, or nothing when all is.
std::optional<SiteRefusal> notAnAuthority(std::string_view rest) {
    // Checked in this order, so "h@x/y" is refused as user info, not as a path.
    if (rest.find('@') != std::string_view::npos) return refusedAs(Kind::userInfo);
    if (rest.find('?') != std::string_view::npos) return refusedAs(Kind::query);
    if (rest.find('#') != std::string_view::npos) return refusedAs(Kind::fragment);
    // The caller has already dropped one trailing slash, so any '/' left here starts a path.
    if (rest.find('/') != std::string_view::npos) return refusedAs(Kind::path);
    return std::nullopt;
}

std::optional<SiteRefusal> badHost(std::string_view host) {
    if (host.empty()) return refusedAs(Kind::noHost);
    if (host.front() == '[') {
        // "[" fails the size test. "[]" passes it but fails isIpv6, since an empty text has no
        // eight groups.
        if (host.size() < 2 || host.back() != ']' || !isIpv6(host.substr(1, host.size() - 2)))
            return refusedAs(Kind::badIpv6, host);
        return std::nullopt;
    }
    // A name whose last label is a number would be read as an IPv4 address.
    const std::string_view lastLabel = host.substr(host.rfind('.') + 1);
    if (allDigits(lastLabel)) {
        if (!isIpv4(host)) return refusedAs(Kind::badIpv4, host);
        return std::nullopt;
    }
    if (!isHostName(host)) return refusedAs(Kind::badHostName, host);
    return std::nullopt;
}

std::optional<SiteRefusal> badAuthority(std::string_view authority) {
    const AuthorityParts parts = splitAuthority(authority);
    // The host is checked before the port, so a bad host is reported even when the port is bad
    // too.
    if (auto host = badHost(parts.host)) return host;
    if (!parts.hasPort) return std::nullopt;
    const std::optional<int> port = plainNumber(parts.port);
    if (!port || *port < 1 || *port > 65535) return refusedAs(Kind::badPort);
    return std::nullopt;
}

}  // namespace

std::string englishReason(const SiteRefusal& refusal) {
    return worded(refusal, &RefusalWording::english, MessageLanguage::english);
}

std::string chineseReason(const SiteRefusal& refusal) {
    return worded(refusal, &RefusalWording::chinese, MessageLanguage::chinese);
}

std::optional<SiteAddress> parseSiteAddress(std::string_view text, SiteRefusal& refusal) {
    // Records the refusal and returns an empty result, so each check below ends in one line.
    const auto refuse = [&refusal](SiteRefusal why) {
        refusal = std::move(why);
        return std::nullopt;
    };
    // The whole text is checked for bytes first, so a space anywhere wins over a missing scheme.
    if (auto bad = badByte(text)) return refuse(*bad);
    const std::string scheme = schemeOf(text);
    const std::size_t schemeEnd = scheme.size();
    if ((scheme != "http" && scheme != "https") || text.substr(schemeEnd, 3) != "://")
        return refuse({Kind::noScheme, {}});
    std::string_view rest = text.substr(schemeEnd + 3);
    if (rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.empty()) return refuse({Kind::noHost, {}});
    if (auto bad = notAnAuthority(rest)) return refuse(*bad);
    if (auto bad = badAuthority(rest)) return refuse(*bad);
    // Reset on success, so the caller never sees an earlier refusal.
    refusal = {};
    return SiteAddress{scheme, std::string(rest)};
}

std::optional<SiteAddress> parseSiteAddress(std::string_view text, std::string& reason) {
    SiteRefusal refusal;
    std::optional<SiteAddress> site = parseSiteAddress(text, refusal);
    // `reason` is written only on failure and left as it was otherwise.
    if (!site) reason = englishReason(refusal);
    return site;
}

std::string encodeKeywordBytes(std::string_view keyword) {
    // A keyword that does not convert whole is not sent in part.
    const std::optional<std::string> utf8 = programTextToUtf8Strict(textBytes(keyword));
    // A keyword that does not convert yields the empty text, never a partial one.
    if (!utf8) return {};
    std::string encoded;
    // Reserves the worst case, in which every byte becomes three.
    encoded.reserve(utf8->size() * 3);
    for (char c : *utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (isSentAsIs(b)) {
            encoded.push_back(c);
        } else {
            appendEscaped(b, encoded);
        }
    }
    return encoded;
}

void setSearchSite(const SiteAddress& site) {
    searchScheme = site.scheme;
    // The authority keeps its port, so the host alone is never stored apart.
    searchHost = site.authority;
}

std::string searchSiteText() {
    return searchScheme + "://" + searchHost;
}

bool searchingBuildSite() {
    // A port, or the scheme https, makes this false even for the build's host.
    return searchScheme == "http" && searchHost == buildConfig::searchHost;
}

std::string searchBase() {
    return searchSiteText() + "/s/";
}

std::string firstPageAddress(std::string_view encodedKeyword) {
    // The first page carries no page number.
    return searchBase() + std::string(encodedKeyword);
}

std::string pageAddress(std::string_view encodedKeyword, int pageNumber) {
    // Keyword "abc" and page 2 give the base, then "abc/2".
    return firstPageAddress(encodedKeyword) + "/" + std::to_string(pageNumber);
}
