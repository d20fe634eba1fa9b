#include "search/search_commands.h"

#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "net/fetch_url.h"
#include "search/row_scan.h"
#include "search/search_address.h"
#include "text/codepage.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"

std::string pageSource;
int32_t pageCounter = 0;
std::unique_ptr<RegexObject> resultRegex;

namespace {

enum class FillKind { Collect, NextPage };

// Decodes the page just fetched and leaves its rows in resultRegex.
void matchPageSource() {
    runRowPattern(*resultRegex, utf8ToGbk(pageSource));
}

// Appends the rows of the last run of resultRegex, numbered from existing + 1.
// A collection also writes the update time into column 0, the list's own label
// column; a next page leaves it empty.
void fillRows(ResultList* list, int existing, FillKind kind) {
    std::vector<ResultRow> found = rowsOf(*resultRegex);
    if (found.empty()) return;
    std::vector<ListRow> rows;
    rows.reserve(found.size());
    int number = existing;
    for (ResultRow& row : found) {
        ListRow listRow;
        if (kind == FillKind::Collect) listRow.cells[labelColumn] = row.updateTime;
        listRow.cells[numberColumn] = std::to_string(++number);
        listRow.cells[updateTimeColumn] = std::move(row.updateTime);
        listRow.cells[sizeColumn] = std::move(row.size);
        listRow.cells[nameColumn] = std::move(row.name);
        listRow.cells[linkColumn] = std::move(row.link);
        rows.push_back(std::move(listRow));
    }
    // One insertion for the whole page: a page may bring tens of thousands of rows.
    appendRows(list, std::move(rows));
}

}  // namespace

std::string encodeKeyword() {
    return encodeKeywordBytes(getText(mainWindow().搜索编辑框));
}

void onCollectClicked() {
    MainWindow& window = mainWindow();
    setText(window.标签2, "");
    const uint32_t start = tickCount();
    deleteAllRows(window.超级列表框1);
    pageSource = fetchUrl(firstPageAddress(encodeKeyword()));
    matchPageSource();
    fillRows(window.超级列表框1, 0, FillKind::Collect);
    setText(window.页数编辑框, "1");
    setText(window.标签2, elapsedMessage(start, tickCount()));
}

void onNextPageClicked() {
    MainWindow& window = mainWindow();
    setText(window.标签2, "");
    const uint32_t start = tickCount();
    // Wraps instead of overflowing, should anyone press it two billion times.
    pageCounter = static_cast<int32_t>(static_cast<uint32_t>(pageCounter) + 1);
    setText(window.页数编辑框, std::to_string(pageCounter));
    const int existing = rowCount(window.超级列表框1);
    pageSource = fetchUrl(pageAddress(encodeKeyword(), pageCounter));
    matchPageSource();
    fillRows(window.超级列表框1, existing, FillKind::NextPage);
    if (existing >= 1) setText(window.标签2, elapsedMessage(start, tickCount()));
}

void onSearchClicked() {
    pageSource = fetchUrl(firstPageAddress(encodeKeyword()));
}

uint32_t tickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string elapsedMessage(uint32_t startTicks, uint32_t endTicks) {
    const auto elapsedMs = static_cast<int32_t>(endTicks - startTicks);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.13g", elapsedMs / 1000.0);
    return utf8ToGbk("此次采集共耗时") + seconds + utf8ToGbk("秒");
}
