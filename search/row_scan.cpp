#include "search/row_scan.h"

#include "text/codepage.h"

// Indentation is part of the markup: 12 spaces on the first two cells, 3 tabs
// on the rest, as the site writes its result rows.
const std::string_view rowPattern =
    "<tr class=.*?>\n"
    "            <td><a href=\"/bt/\\d+.htm\" target=\"_blank\">(.*?)</a></td>\n"
    "            <td>(.*?)</td>\n"
    "\t\t\t<td><a href=\"/bt/\\d+.htm\" title=.*? target=\"_blank\">.*?</a></td>\n"
    "\t\t\t<td><a href=\"(.*?)\" title=\"(.*?)\" target=\"_blank\">.*?</a></td>\n"
    "\t\t\t</tr>";

namespace {

// The rows of the last run of `regex`, in page order.
FoundRows rowsOf(const RegexObject& regex) {
    const int32_t count = regex.matchCount();
    FoundRows rows;
    rows.rows.reserve(static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
        FoundRows::Row& row = rows.rows.emplace_back();
        for (size_t field = 0; field < rowFieldCount; ++field) {
            const auto group = static_cast<int32_t>(field) + 1;
            row[field] = rows.appendWritten(
                [&](std::string& out) { regex.appendSubMatchText(i, group, out); });
        }
    }
    return rows;
}

}  // namespace

ResultRow resultRow(const FoundRows& rows, size_t row) {
    return {rows.text(row, updateTimeField), rows.text(row, sizeField), rows.text(row, linkField),
            rows.text(row, nameField)};
}

FoundRows scanPage(RegexObject& regex, std::string_view utf8Page) {
    regex.create(rowPattern, SubjectUnits{utf8ToProgramTextUnits(utf8Page)});
    return rowsOf(regex);
}
