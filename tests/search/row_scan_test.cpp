#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "regex/regex_object.h"
#include "search/row_scan.h"
#include "tools/demo-site/demo_pages.h"

namespace {

struct Line {
    std::string_view indent;
    std::string_view text;
    size_t bytesWithoutLineFeed;
};

// The site's row markup, line by line, with the byte counts it was designed to.
TEST(RowPattern, IsTheSixLinesOfTheRowMarkup) {
    const std::string_view spaces12 = "            ";
    const std::string_view tabs3 = "\t\t\t";
    const Line lines[] = {
        {"", "<tr class=.*?>", 14},
        {spaces12, R"row(<td><a href="/bt/\d+.htm" target="_blank">(.*?)</a></td>)row", 68},
        {spaces12, "<td>(.*?)</td>", 26},
        {tabs3, R"row(<td><a href="/bt/\d+.htm" title=.*? target="_blank">.*?</a></td>)row", 67},
        {tabs3, R"row(<td><a href="(.*?)" title="(.*?)" target="_blank">.*?</a></td>)row", 65},
        {tabs3, "</tr>", 8},
    };
    std::string want;
    for (const Line& line : lines) {
        EXPECT_EQ(line.indent.size() + line.text.size(), line.bytesWithoutLineFeed) << line.text;
        if (!want.empty()) want += '\n';
        want += line.indent;
        want += line.text;
    }
    EXPECT_EQ(want.size(), 253u);
    EXPECT_EQ(rowPattern, want);
}

// Two rows typed out by hand from the site's markup, not made by any writer:
// lines 2-3 of a row begin with 12 spaces, lines 4-6 with three tab characters.
constexpr std::string_view handRowOdd = R"row(<tr class="odd">
            <td><a href="/bt/4817263.htm" target="_blank">2023-07-14 21:05:33</a></td>
            <td>1.37 GB</td>
			<td><a href="/bt/4817263.htm" title="中文 &amp; more.mkv" target="_blank">中文 &amp; more.mkv</a></td>
			<td><a href="magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&amp;dn=x" title="中文 &amp; more.mkv" target="_blank">磁力链接</a></td>
			</tr>
)row";
constexpr std::string_view handRowEven = R"row(<tr class="even">
            <td><a href="/bt/5550001.htm" target="_blank">2019-02-28 00:00:59</a></td>
            <td>734.5 MB</td>
			<td><a href="/bt/5550001.htm" title="Plain.Name.2019.avi" target="_blank">Plain.Name.2019.avi</a></td>
			<td><a href="magnet:?xt=urn:btih:fedcba9876543210fedcba9876543210fedcba98" title="Plain.Name.2019.avi" target="_blank">磁力链接</a></td>
			</tr>
)row";

// The page around them: a header row and an advertising row, neither a result.
std::string handWrittenPage() {
    return std::string(R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>搜索结果</title>
</head>
<body>
<table class="data-list">
<thead>
<tr><th>更新时间</th><th>文件大小</th><th>文件名称</th><th>磁力链接</th></tr>
</thead>
<tbody>
<tr class="ad"><td colspan="4">推广内容</td></tr>
)") + std::string(handRowOdd) +
           std::string(handRowEven) + "</tbody>\n</table>\n</body>\n</html>\n";
}

struct WantRow {
    std::string_view updateTime, size, link, name;  // program text
};

void expectRow(const ResultRow& got, const WantRow& want) {
    EXPECT_EQ(got.updateTime, want.updateTime);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.link, want.link);
    EXPECT_EQ(got.name, want.name);
}

struct HandRow {
    std::string_view markup;  // typed out above
    RowCells cells;           // the same row as cells for the demo site's writer
    WantRow want;             // what the scan must give
};

constexpr std::string_view oddLink =
    "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&amp;dn=x";
constexpr std::string_view evenLink =
    "magnet:?xt=urn:btih:fedcba9876543210fedcba9876543210fedcba98";

const HandRow handRows[] = {
    // 中文 is D6 D0 CE C4 in the program's code page; character references stay.
    {handRowOdd,
     {"4817263", "2023-07-14 21:05:33", "1.37 GB", "中文 &amp; more.mkv", oddLink},
     {"2023-07-14 21:05:33", "1.37 GB", oddLink, "\xD6\xD0\xCE\xC4 &amp; more.mkv"}},
    {handRowEven,
     {"5550001", "2019-02-28 00:00:59", "734.5 MB", "Plain.Name.2019.avi", evenLink},
     {"2019-02-28 00:00:59", "734.5 MB", evenLink, "Plain.Name.2019.avi"}},
};

TEST(ScanPage, HandWrittenPageGivesItsTwoRows) {
    RegexObject regex;
    const FoundRows rows = scanPage(regex, handWrittenPage());
    ASSERT_EQ(rows.rowCount(), std::size(handRows));
    for (size_t i = 0; i < rows.rowCount(); ++i) expectRow(resultRow(rows, i), handRows[i].want);
}

TEST(ResultRowHtml, WritesTheHandWrittenRowsByteForByte) {
    for (size_t i = 0; i < std::size(handRows); ++i) {
        EXPECT_EQ(resultRowHtml(handRows[i].cells, static_cast<int>(i)), handRows[i].markup);
    }
}

// Cells in UTF-8 for the writer: detail id, update time, size, name, link.
const RowCells first{"123", "2024-01-02", "1.5 GB", "first.mkv",
                     "magnet:?xt=urn:btih:AAA&amp;dn=x"};
const RowCells second{"456", "2024-03-04", "700 MB", "second.avi", "magnet:?xt=urn:btih:BBB"};
const RowCells third{"789", "2024-05-06", "12 KB", "third.txt", "magnet:?xt=urn:btih:CCC"};

void expectRow(const ResultRow& got, const RowCells& want) {
    expectRow(got, WantRow{want.updateTime, want.size, want.link, want.name});
}

// Rows inside the rest of a page.
std::string page(const std::string& rows) {
    return "<html><body><table>\n" + rows + "</table></body></html>\n";
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

TEST(ScanPage, FindsTheSiteRowsInPageOrderWithEntitiesUndecoded) {
    RegexObject regex;
    const auto rows = scanPage(
        regex, page(resultRowHtml(first, 0) + resultRowHtml(second, 1) + resultRowHtml(third, 2)));
    ASSERT_EQ(rows.rowCount(), 3u);
    expectRow(resultRow(rows, 0), first);
    expectRow(resultRow(rows, 1), second);
    expectRow(resultRow(rows, 2), third);
    EXPECT_EQ(resultRow(rows, 0).link, "magnet:?xt=urn:btih:AAA&amp;dn=x");
}

TEST(ScanPage, ChineseNameArrivesInTheProgramCodePage) {
    RegexObject regex;
    const RowCells chinese{.detailId = "1",
                           .updateTime = "2024",
                           .size = "1 MB",
                           .name = "\xE4\xB8\xAD\xE6\x96\x87.mp4",
                           .link = "magnet:?x"};
    const auto rows = scanPage(regex, page(resultRowHtml(chinese, 0)));
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(resultRow(rows, 0).name, "\xD6\xD0\xCE\xC4.mp4");
}

TEST(ScanPage, CarriageReturnLineEndsGiveNoRow) {
    std::string rows = resultRowHtml(first, 0) + resultRowHtml(second, 1);
    replaceAll(rows, "\n", "\r\n");
    RegexObject regex;
    EXPECT_EQ(scanPage(regex, page(rows)).rowCount(), 0u);
}

TEST(ScanPage, CapitalTagAndAttributeNamesAreFound) {
    std::string row = resultRowHtml(first, 0);
    for (auto [from, to] : {std::pair{"<tr class", "<TR CLASS"},
                            {"<td>", "<TD>"},
                            {"</td>", "</TD>"},
                            {"<a href", "<A HREF"},
                            {"</a>", "</A>"},
                            {"</tr>", "</TR>"},
                            {" title=", " TITLE="},
                            {" target=", " TARGET="}}) {
        replaceAll(row, from, to);
    }
    RegexObject regex;
    const auto rows = scanPage(regex, page(row));
    ASSERT_EQ(rows.rowCount(), 1u);
    expectRow(resultRow(rows, 0), first);
}

TEST(ScanPage, LineBreakInsideACapturedValueSkipsOnlyThatRow) {
    const RowCells broken{.detailId = "1",
                          .updateTime = "2024-\n01-02",
                          .size = "1 GB",
                          .name = "broken.mkv",
                          .link = "magnet:?broken"};
    RegexObject regex;
    const auto rows = scanPage(regex, page(resultRowHtml(broken, 0) + resultRowHtml(second, 1)));
    ASSERT_EQ(rows.rowCount(), 1u);
    expectRow(resultRow(rows, 0), second);
}

// A link cell that holds the closing `" title="" target="_blank">` of the
// pattern's link line many times and then a line feed: the two lazy groups and
// the lazy link text try every pair of those copies, each time scanning to the
// line's end, before the row fails, far beyond the engine's limits.
std::string runawayLink() {
    std::string link;
    for (int i = 0; i < 300; ++i) link += "\" title=\"\" target=\"_blank\">";
    return link + "\n";
}
const std::string badLink = runawayLink();
const RowCells bad{"999", "2024-07-08", "1 GB", "bad.mkv", badLink};

// Each runaway row costs its own start position only: every good row is listed,
// before and after it, and the limit was reached once per runaway row.
TEST(ScanPage, RunawayRowCostsOnlyItself) {
    struct Case {
        std::string_view what;
        std::vector<const RowCells*> rows;  // in page order
    };
    const Case cases[] = {
        {"between good rows", {&first, &bad, &second, &third}},
        {"first and last", {&bad, &first, &second, &third, &bad}},
        {"one after another", {&first, &bad, &bad, &bad, &second, &bad, &third}},
    };
    for (const Case& c : cases) {
        std::string rows;
        std::vector<const RowCells*> good;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            rows += resultRowHtml(*c.rows[i], static_cast<int>(i));
            if (c.rows[i] != &bad) good.push_back(c.rows[i]);
        }
        RegexObject regex;
        const FoundRows got = scanPage(regex, page(rows));
        ASSERT_EQ(got.rowCount(), good.size()) << c.what;
        for (size_t i = 0; i < got.rowCount(); ++i) expectRow(resultRow(got, i), *good[i]);
        EXPECT_EQ(regex.skippedStarts(), static_cast<int32_t>(c.rows.size() - good.size()))
            << c.what;
        EXPECT_FALSE(regex.timedOut()) << c.what;
    }
}

TEST(ScanPage, PageWithoutRowsGivesNone) {
    RegexObject regex;
    EXPECT_EQ(scanPage(regex, "<html><body>nothing found</body></html>").rowCount(), 0u);
    EXPECT_EQ(scanPage(regex, "").rowCount(), 0u);
}

}  // namespace
