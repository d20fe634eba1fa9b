// The demo search site as a library: its made-up results, the site's row
// markup, the pages that hold them and the routes that serve them. Tests and
// benchmarks build their pages here, so every page has the site's markup.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

// One result as the site lists it. Texts are UTF-8, not yet HTML-escaped.
struct DemoRow {
    std::string detailId;    // digits of the detail page "/bt/<id>.htm"
    std::string updateTime;  // "YYYY-MM-DD hh:mm:ss"
    std::string size;        // "1.37 GB", "734.5 MB"
    std::string name;        // file name made from the keyword
    std::string magnet;      // "magnet:?xt=urn:btih:<40 hex>&dn=<name percent-encoded>"
};

// Result number `index` (0-based) of ordinal page `page` (1 is the first page)
// for `keywordUtf8`. The same arguments give the same row on every run and
// every machine.
DemoRow demoRow(std::string_view keywordUtf8, int page, int index);

// The cells of one result row exactly as they stand in the markup. Nothing is
// escaped here, so a hostile page can send any bytes at all.
struct RowCells {
    std::string_view detailId;  // digits of the detail page "/bt/<id>.htm"
    std::string_view updateTime;
    std::string_view size;
    std::string_view name;  // title attribute and text of the name cell
    std::string_view link;  // href of the link cell
};

// One result row in the site's markup, which the row pattern spells out byte
// for byte: six lines ending in LF, the first bare, the next two indented by
// 12 spaces, the last three by 3 tabs. Rows alternate the classes "odd" and
// "even" by `index` (0-based). The one writer of this markup.
std::string resultRowHtml(const RowCells& cells, int index);

// `text` with & < > " written as character references, as the site writes
// names into its markup.
std::string htmlEscaped(std::string_view text);

// Ordinal page `page` for `keywordUtf8`, titled "第<page>页" and holding rows
// 0 to `rowCount` - 1 of that page in the site's row markup (UTF-8, LF line
// ends). Benchmarks ask for any row count. The keyword is shown as
// escapedText (text/diagnostic_text.h) writes it, then HTML-escaped, and the
// rows are made from that shown form: controls, invalid UTF-8 and the
// backslash come out as escapes such as "\x00", so the page is valid UTF-8
// without controls whatever bytes the keyword holds. A keyword that needs no
// escape is shown and made into rows as it is.
std::string resultPageHtml(std::string_view keywordUtf8, int page, int rowCount);

// 40 rows of the demo site, each followed by a row that drives the row pattern
// far past the engine's limits (about 174 KB in all), for measuring what such
// rows cost. The bad row's link cell holds the closing `" title="" target="_blank">`
// of the link line many times over and then a line feed, so it never matches;
// its name holds `" target="_blank">` a few times, and each of those is one
// more way through the line before, from which the link line is tried anew.
std::string runawayRowsPage();

// Serves GET /s/<keyword> with the first result page and /s/<keyword>/<n> with
// the (n+1)-th, so "/1" is the second page ("/0" is the first again). Ordinal
// page p holds the 20 rows of resultPageHtml for p from 1 to 4; later pages
// and an empty keyword have none, only the "没有找到相关资源" row. The
// keyword is percent-decoded and holds no unescaped '/'; <n> is decimal
// digits only, leading zeros allowed, from 0 to 9999. Any other page number,
// and every other address, is answered with a 404 HTML page.
void addDemoRoutes(httplib::Server& server);
