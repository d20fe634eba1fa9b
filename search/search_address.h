// The address of a search: the keyword segment and the result-page addresses
// it goes into.
#pragma once

#include <string>
#include <string_view>

#include "search/site_address.h"

// Scheme and authority (host and optional ":port") of the search site: http
// and the build value, unless the user names a site at start-up. Tests point
// them at a server of their own.
extern std::string searchScheme;
extern std::string searchHost;

// Points the searches at `site`.
void setSearchSite(const SiteAddress& site);

// Converts the keyword (program text) to UTF-8 and escapes it byte by byte:
// 0x21..0x7A but '#' go out as they are, every other byte as %XX (upper-case hex).
// A keyword that does not convert gives the empty text, never a partial one.
std::string encodeKeywordBytes(std::string_view keyword);

// searchScheme + "://" + searchHost + "/s/".
std::string searchBase();

std::string firstPageAddress(std::string_view encodedKeyword);
std::string pageAddress(std::string_view encodedKeyword, int pageNumber);
