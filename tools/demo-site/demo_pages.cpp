#include "tools/demo-site/demo_pages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "text/diagnostic_text.h"

namespace {

constexpr int rowsPerPage = 20;
constexpr int lastPageWithRows = 4;
// The highest page number an address may name ("/s/K/9999"): pages past the
// fourth are empty up to it, and a number beyond it is a 404.
constexpr int lastPageNumber = 9999;
constexpr const char* htmlType = "text/html; charset=utf-8";

// FNV-1a: a fixed hash, unlike std::hash, so rows stay the same everywhere.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// splitmix64: a small generator whose whole state is one number.
std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int pick(std::uint64_t& state, int from, int to) {
    return from + static_cast<int>(nextRandom(state) % static_cast<std::uint64_t>(to - from + 1));
}

std::string format(const char* pattern, auto... values) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), pattern, values...);
    return buffer.data();
}

std::string percentEncoded(std::string_view bytes) {
    std::string out;
    for (unsigned char byte : bytes) {
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        out += plain ? std::string(1, static_cast<char>(byte)) : format("%%%02X", byte);
    }
    return out;
}

std::string fileName(std::string_view keyword, std::uint64_t& state, int episode) {
    const std::string k(keyword);
    const int year = pick(state, 2008, 2024);
    switch (pick(state, 0, 4)) {
        case 0:
            return k + ".第" + std::to_string(episode) + "集.HD1080P.国语中字.mp4";
        case 1:
            return k + "." + std::to_string(year) + ".BD720P.中英双字.mkv";
        case 2:
            return "[" + k + "].蓝光原盘." + std::to_string(year) + ".iso";
        case 3:
            return k + " 高清完整版 第" + std::to_string(episode) + "部.rmvb";
        default:
            return "【" + k + "】导演剪辑版.HDTV.1080i.ts";
    }
}

std::string fileSize(std::uint64_t& state) {
    if (pick(state, 0, 2) == 0) return format("%d.%d MB", pick(state, 100, 999), pick(state, 0, 9));
    return format("%d.%02d GB", pick(state, 1, 45), pick(state, 0, 99));
}

std::string updateTime(std::uint64_t& state) {
    return format("%04d-%02d-%02d %02d:%02d:%02d", pick(state, 2010, 2024), pick(state, 1, 12),
                  pick(state, 1, 28), pick(state, 0, 23), pick(state, 0, 59), pick(state, 0, 59));
}

std::string infoHash(std::uint64_t& state) {
    std::string hex;
    while (hex.size() < 40)
        hex += format("%016llx", static_cast<unsigned long long>(nextRandom(state)));
    hex.resize(40);
    return hex;
}

std::string pageHead(std::string_view title) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           htmlEscaped(title) + "</title>\n</head>\n<body>\n";
}

std::string resultTable(std::string_view keyword, int page, int rowCount) {
    std::string html =
        "<table class=\"data-list\">\n<thead>\n<tr><th>更新时间</th><th>文件大小</th>"
        "<th>文件名称</th><th>磁力链接</th></tr>\n</thead>\n<tbody>\n";
    for (int i = 0; i < rowCount; ++i) {
        const DemoRow row = demoRow(keyword, page, i);
        html += resultRowHtml({.detailId = row.detailId,
                               .updateTime = row.updateTime,
                               .size = row.size,
                               .name = htmlEscaped(row.name),
                               .link = htmlEscaped(row.magnet)},
                              i);
    }
    if (rowCount == 0) html += "<tr><td colspan=\"4\">没有找到相关资源</td></tr>\n";
    return html + "</tbody>\n</table>\n";
}

// The ordinal page that the page number of `/s/<keyword>/<number>` names:
// "0" and "1" are the first and second pages, as the program numbers its
// "下一页" requests on from the bare first-page address. The number is
// decimal digits only (no sign, no other base), leading zeros allowed, at most
// lastPageNumber; anything else names no page, so nothing can wrap around.
std::optional<int> ordinalPage(std::string_view number) {
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    number.remove_prefix(std::min(number.find_first_not_of('0'), number.size()));
    if (number.size() > std::to_string(lastPageNumber).size()) return std::nullopt;
    int value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    if (value > lastPageNumber) return std::nullopt;
    return value + 1;
}

}  // namespace

DemoRow demoRow(std::string_view keywordUtf8, int page, int index) {
    std::uint64_t state = fnv1a(keywordUtf8) ^ (static_cast<std::uint64_t>(page) << 32) ^
                          static_cast<std::uint64_t>(index);
    DemoRow row;
    row.detailId = std::to_string(pick(state, 1'000'000, 9'999'999));
    row.updateTime = updateTime(state);
    row.size = fileSize(state);
    row.name = fileName(keywordUtf8, state, index + 1);
    row.magnet = "magnet:?xt=urn:btih:" + infoHash(state) + "&dn=" + percentEncoded(row.name);
    return row;
}

std::string resultRowHtml(const RowCells& cells, int index) {
    std::string detail = "/bt/";
    detail += cells.detailId;
    detail += ".htm";
    std::string html = index % 2 == 0 ? "<tr class=\"odd\">\n" : "<tr class=\"even\">\n";
    html += "            <td><a href=\"" + detail + "\" target=\"_blank\">";
    html += cells.updateTime;
    html += "</a></td>\n            <td>";
    html += cells.size;
    html += "</td>\n\t\t\t<td><a href=\"" + detail + "\" title=\"";
    html += cells.name;
    html += "\" target=\"_blank\">";
    html += cells.name;
    html += "</a></td>\n\t\t\t<td><a href=\"";
    html += cells.link;
    html += "\" title=\"";
    html += cells.name;
    html += "\" target=\"_blank\">磁力链接</a></td>\n\t\t\t</tr>\n";
    return html;
}

namespace {

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace

std::string runawayRowsPage() {
    const std::string name = repeated("\" target=\"_blank\">", 20);
    const std::string link = repeated("\" title=\"\" target=\"_blank\">", 89) + "\n";
    std::string page = "<html><body><table>\n";
    for (int i = 0; i < 40; ++i) {
        const DemoRow row = demoRow("测试关键词", 1, i);
        page += resultRowHtml(
            {row.detailId, row.updateTime, row.size, htmlEscaped(row.name), row.magnet}, 2 * i);
        page += resultRowHtml({row.detailId, row.updateTime, row.size, name, link}, 2 * i + 1);
    }
    return page + "</table></body></html>\n";
}

std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string resultPageHtml(std::string_view keywordUtf8, int page, int rowCount) {
    const std::string shown = escapedText(keywordUtf8);
    const std::string title = shown + " - 种子搜索 - 第" + std::to_string(page) + "页";
    return pageHead(title) + "<h1>" + htmlEscaped(shown) + " 的搜索结果</h1>\n" +
           resultTable(shown, page, rowCount) + "</body>\n</html>\n";
}

namespace {

// Rows the site lists on ordinal page `page`: 20 on pages 1 to 4, none on
// any other, so that paging on comes to an end.
int demoRowCount(int page) {
    return page >= 1 && page <= lastPageWithRows ? rowsPerPage : 0;
}

// The page the site answers with for ordinal page `page` of `keywordUtf8`.
std::string demoPageHtml(std::string_view keywordUtf8, int page) {
    return resultPageHtml(keywordUtf8, page, keywordUtf8.empty() ? 0 : demoRowCount(page));
}

// The page for any other address.
std::string notFoundHtml() {
    return pageHead("404 Not Found") +
           "<h1>404 Not Found</h1>\n<p>页面不存在。</p>\n</body>\n</html>\n";
}

}  // namespace

namespace {

struct SearchAddress {
    std::string keyword;  // decoded: any bytes at all
    int page = 1;         // ordinal: 1 is the first page
};

// Keyword and ordinal page of a search address, read from the address as sent:
// cpp-httplib decodes the path before it matches a route, which would turn a
// keyword's escaped '/' ("2%2F3") into a page number. The keyword holds no
// unescaped '/'; what follows one is the page number. Nothing when that is
// not a page number of the site.
std::optional<SearchAddress> searchAddress(std::string_view target) {
    target = target.substr(0, target.find('?'));
    target.remove_prefix(std::string_view("/s/").size());
    const std::size_t slash = target.find('/');
    const std::string keyword(target.substr(0, slash));
    if (slash == std::string_view::npos)
        return SearchAddress{httplib::detail::decode_url(keyword, false)};
    const std::optional<int> page = ordinalPage(target.substr(slash + 1));
    if (!page) return std::nullopt;
    return SearchAddress{httplib::detail::decode_url(keyword, false), *page};
}

}  // namespace

void addDemoRoutes(httplib::Server& server) {
    // Any byte may follow "/s/" once the path is decoded, a line break too,
    // which '.' would not match.
    server.Get(R"(/s/[\s\S]*)", [](const httplib::Request& request, httplib::Response& response) {
        const std::optional<SearchAddress> address = searchAddress(request.target);
        if (!address) {
            response.status = 404;
            return;
        }
        response.set_content(demoPageHtml(address->keyword, address->page), htmlType);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 404) response.set_content(notFoundHtml(), htmlType);
    });
}
