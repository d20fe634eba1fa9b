// The rows of a result page: the one regular expression that picks a row out
// of the site's markup, and the scan that both the collect command and
// vantrel-scan run with it. No Qt here: the scanner and the fuzz targets link it.
#pragma once

#include <cstddef>
#include <string_view>

#include "regex/regex_object.h"
#include "text/text_rows.h"

// Six lines joined by line feeds; groups: 1 update time, 2 size, 3 magnet link,
// 4 file name. Lines 2-3 are indented by 12 spaces, lines 4-6 by 3 tabs, as the
// site writes them.
extern const std::string_view rowPattern;

// The texts of a row, in the order of their groups.
enum RowField : size_t { updateTimeField, sizeField, linkField, nameField, rowFieldCount };

// A page's rows in page order, as program text.
using FoundRows = TextRows<rowFieldCount>;

// One row of them, valid until they change.
struct ResultRow {
    std::string_view updateTime;
    std::string_view size;
    std::string_view link;
    std::string_view name;
};
ResultRow resultRow(const FoundRows& rows, size_t row);

// Decodes a fetched UTF-8 page, runs rowPattern over it with `regex`, every
// option at its default, and returns its rows. The regex keeps the decoded page.
FoundRows scanPage(RegexObject& regex, std::string_view utf8Page);
