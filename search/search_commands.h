// The commands behind "数据采集", "下一页" and the hidden "搜索" button, the state
// they share for the whole run, and the status line they write. Each command
// runs to its end on the window thread; the request inside keeps the window
// painted through the installed wait hook but takes no input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "regex/regex_object.h"

// Raw page text (UTF-8, as fetched) of the last search command.
extern std::string pageSource;

// Next-page presses since start-up; only the next-page command changes it.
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

// "此次采集共耗时" + seconds ("%.13g") + "秒", as program text. The difference
// of the two readings is taken modulo 2^32, so a wrap between them still gives
// the true time.
std::string elapsedMessage(uint32_t startTicks, uint32_t endTicks);
