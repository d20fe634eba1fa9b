// The address of a search: the keyword segment and the result-page addresses
// it goes into.
#pragma once

#include <string>
#include <string_view>

// Host (and optional ":port") of the search site: the build value. Tests point
// it at a server of their own.
extern std::string searchHost;

// Converts the keyword (program text) to UTF-8 and escapes it byte by byte:
// 0x21..0x7A but '#' go out as they are, every other byte as %XX (upper-case hex).
// A keyword that does not convert gives the empty text, never a partial one.
std::string encodeKeywordBytes(std::string_view keyword);

// "http://" + searchHost + "/s/".
std::string searchBase();

std::string firstPageAddress(std::string_view encodedKeyword);
std::string pageAddress(std::string_view encodedKeyword, int pageNumber);
