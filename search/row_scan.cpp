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
std::vector<ResultRow> rowsOf(const RegexObject& regex) {
    const int32_t count = regex.matchCount();
    std::vector<ResultRow> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
        rows.push_back({regex.subMatchText(i, 1), regex.subMatchText(i, 2),
                        regex.subMatchText(i, 3), regex.subMatchText(i, 4)});
    }
    return rows;
}

}  // namespace

std::vector<ResultRow> scanPage(RegexObject& regex, std::string_view utf8Page) {
    regex.create(rowPattern, SubjectUnits{utf8ToProgramTextUnits(utf8Page)});
    return rowsOf(regex);
}
