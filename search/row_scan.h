// The rows of a result page: the one regular expression that picks a row out
// of the site's markup, and the scan that both the collect command and
// vantrel-scan run with it. No Qt here: the scanner and the fuzz targets link it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "regex/regex_object.h"

// Six lines joined by line feeds; groups: 1 update time, 2 size, 3 magnet link,
// 4 file name. Lines 2-3 are indented by 12 spaces, lines 4-6 by 3 tabs, as the
// site writes them.
extern const std::string_view rowPattern;

struct ResultRow {
    std::string updateTime;  // group 1
    std::string size;        // group 2
    std::string link;        // group 3
    std::string name;        // group 4
};

// Decodes a fetched UTF-8 page, runs rowPattern over it with `regex`, every
// option at its default, and returns its rows in page order. The regex keeps
// the decoded page.
std::vector<ResultRow> scanPage(RegexObject& regex, std::string_view utf8Page);
