// The commands behind "数据采集", "下一页" and the hidden "搜索" button, the state
// they share for the whole run, and the status line they write. Each command
// runs to its end on the window thread, holding a SearchCommandScope, so no
// window handler runs meanwhile; the request inside keeps the window painted
// through the installed wait hook but takes no input.
//
// While the request runs, the status line says so, with what has arrived and
// how to cancel; once the command ends it holds the command's message, and
// beside it that a page brought no row. A listed page puts its number and its
// rows into the status line's detail. 下一页 scrolls its first new row to the
// top of the list; a collect shows the list from its top.
//
// A request failed when it brought no response, or an error status and a page
// without rows. Then the list keeps its rows, the page box and the page
// counter keep their values (the next 下一页 asks the same page again), and
// the status line gives "采集失败：" and a short reason, with the detail as
// its tooltip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "regex/regex_object.h"

struct FetchOutcome;

// Raw page text (UTF-8, as fetched) of the last search command.
extern std::string pageSource;

// The page the last 下一页 listed; a successful collect sets it back to 0.
extern int32_t pageCounter;

// The matcher that holds the rows of the last page; made at start-up.
extern std::unique_ptr<RegexObject> resultRegex;

// The keyword segment for the text now in 搜索编辑框.
std::string encodeKeyword();

void onCollectClicked();
void onNextPageClicked();
void onSearchClicked();

// Milliseconds since an arbitrary start, in 32 bits; it wraps like a tick count.
uint32_t tickCount();

// "此次采集共耗时" + seconds ("%.13g", with a dot under any locale) + "秒", as
// program text. The difference of the two readings is taken modulo 2^32, so a
// wrap between them still gives the true time.
std::string elapsedMessage(uint32_t startTicks, uint32_t endTicks);

// The status line while a request runs: "正在采集…", the body bytes received
// so far once there are any (KB up to a megabyte, then MB), and how to cancel,
// short enough for the status line at any size the body bound allows.
std::string progressMessage(std::uint64_t bytesReceived);

// The detail of a listed page: its place among the search's pages (1 for the
// page a collect lists) and the rows it brought.
std::string pageDetail(std::int64_t pageOrdinal, std::size_t rows);

// The status line for a failed request: "采集失败：" and one short reason;
// an error status is "站点错误" and its number. When the site built in could
// not be reached or did not answer in HTTP, the reason and the way out: "，按
// Ctrl+, 设置站点".
std::string failureMessage(const FetchOutcome& outcome);

// The failure told in full, for the status line's tooltip: what happened,
// with the host, then "，耗时" + seconds + "秒"; where failureMessage shows the
// way out, "。按 Ctrl+, 设置搜索站点"; last, libcurl's words as
// "。技术细节：“…”".
std::string failureDetail(const FetchOutcome& outcome, uint32_t startTicks, uint32_t endTicks);
