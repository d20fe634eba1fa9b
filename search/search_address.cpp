#include "search/search_address.h"

#include <optional>

#include "build_config.h"
#include "text/codepage.h"

std::string searchScheme = "http";
std::string searchHost = buildConfig::searchHost;

namespace {

// '#' would start a fragment, which never reaches the site.
bool isSentAsIs(unsigned char b) {
    return b >= 0x21 && b <= 0x7A && b != '#';
}

void appendEscaped(unsigned char b, std::string& out) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(hexDigits[b >> 4]);
    out.push_back(hexDigits[b & 0x0F]);
}

}  // namespace

std::string encodeKeywordBytes(std::string_view keyword) {
    // A keyword that does not convert whole is not sent in part.
    const std::optional<std::string> utf8 = programTextToUtf8Strict(textBytes(keyword));
    if (!utf8) return {};
    std::string encoded;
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
    searchHost = site.authority;
}

std::string searchBase() {
    return searchScheme + "://" + searchHost + "/s/";
}

std::string firstPageAddress(std::string_view encodedKeyword) {
    return searchBase() + std::string(encodedKeyword);
}

std::string pageAddress(std::string_view encodedKeyword, int pageNumber) {
    return firstPageAddress(encodedKeyword) + "/" + std::to_string(pageNumber);
}
