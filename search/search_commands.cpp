#include "search/search_commands.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <charconv>
#include <chrono>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "net/fetch_url.h"
#include "search/ending_words.h"
#include "search/row_scan.h"
#include "search/row_search.h"
#include "search/search_address.h"
#include "text/codepage.h"
#include "text/diagnostic_text.h"
#include "text/page_memory.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"
#include "ui/window_handlers.h"
#include "ui/window_life.h"

std::string pageSource;
int32_t pageCounter = 0;
std::unique_ptr<RegexObject> resultRegex;

namespace {

enum class FillKind { Collect, NextPage };

// The longest row number: an int's digits and its sign.
constexpr size_t maxNumberLength = std::numeric_limits<int>::digits10 + 2;

// Appends `found`, numbered from existing + 1. A collection also writes the
// update time into column 0, the list's own label column; a next page leaves
// it empty. The rows' texts go to the list as they are, the numbers after them.
void fillRows(ResultList* list, int existing, FillKind kind, FoundRows found) {
    if (found.rowCount() == 0) return;
    ListRows rows;
    rows.texts = std::move(found.texts);
    reservePageText(rows.texts, rows.texts.size() + found.rowCount() * maxNumberLength);
    rows.rows.reserve(found.rowCount());
    int number = existing;
    for (const FoundRows::Row& fields : found.rows) {
        char digits[maxNumberLength];
        const auto written = std::to_chars(digits, digits + sizeof digits, ++number).ptr;
        ListRows::Row& row = rows.rows.emplace_back();
        if (kind == FillKind::Collect) row[labelColumn] = fields[updateTimeField];
        row[numberColumn] = rows.appendText({digits, size_t(written - digits)});
        row[updateTimeColumn] = fields[updateTimeField];
        row[sizeColumn] = fields[sizeField];
        row[nameColumn] = fields[nameField];
        row[linkColumn] = fields[linkField];
    }
    // One insertion for the whole page: a page may bring tens of thousands of rows.
    appendRows(list, std::move(rows));
}

// An error page that still holds rows is listed like any other page.
bool requestFailed(const FetchOutcome& outcome, bool pageHasRows) {
    return outcome.failure != FetchFailure::none || (outcome.httpStatus >= 400 && !pageHasRows);
}

void clearStatus(MainWindow& window) {
    setText(window.标签2, "");
    setDetail(window.标签2, "");
}

void showFailure(MainWindow& window, const FetchOutcome& outcome, uint32_t startTicks) {
    setText(window.标签2, failureMessage(outcome));
    setDetail(window.标签2, failureDetail(outcome, startTicks, tickCount()));
}

// Scrolls `row` to the top of the list, as far as the list lets it, without
// selecting it or moving the view sideways.
void bringIntoView(ResultList* list, int row) {
    QScrollBar* across = list->horizontalScrollBar();
    const int acrossBefore = across->value();
    list->scrollTo(list->model()->index(row, numberColumn), QAbstractItemView::PositionAtTop);
    across->setValue(acrossBefore);
}

// What the status line holds when a page is listed whole: what the window
// definition writes, and beside it that the page brought no row; where the
// definition writes nothing, the page's detail says it.
std::string doneMessage(const std::string& defined, std::size_t rows, const std::string& pageText) {
    if (rows > 0) return defined;
    if (defined.empty()) return pageText;
    return defined + programText(u8"，没有结果");
}

// Words from outside the program (a host a redirect named, the client's
// words, which may quote the server, the proxy the environment named), shown
// escaped as every diagnostic shows them.
std::string outsideWords(std::string_view utf8) {
    return utf8ToGbk(escapedText(utf8));
}

// The host whose page or request it was, as the detail names it.
std::string hostWords(const std::string& host) {
    return host.empty() ? programText(u8"站点") : outsideWords(host);
}

// A line's words as program text, with their marks filled in. Filled after
// the conversion, so that what goes in is put in as it is: a host the caller
// gives as program text.
std::string shownWords(std::u8string_view words, const EndingFacts& facts) {
    return filledIn(programText(words), facts);
}

// The time a search took, unless the page may lack rows: then the status says
// the list is incomplete and why (the first reason), and the detail gives every
// reason and the time.
void showDone(MainWindow& window, uint32_t startTicks, bool writeElapsed, std::size_t rows,
              const std::string& pageText, bool cutAtZeroByte) {
    const std::string elapsed = elapsedMessage(startTicks, tickCount());
    std::string status;
    std::string detail = pageText;
    const EndingFacts facts{.places = resultRegex->skippedStarts()};
    const auto note = [&](SearchEnding ending) {
        const EndingWords& words = endingWords(ending);
        if (status.empty())
            status = programText(u8"采集不完整：") + shownWords(words.reason, facts);
        detail += programText(u8"；") + shownWords(words.incomplete, facts);
    };
    if (resultRegex->timedOut()) note(SearchEnding::timedOut);
    if (facts.places > 0) note(SearchEnding::placesGivenUp);
    if (cutAtZeroByte) note(SearchEnding::zeroByte);
    if (status.empty()) {
        setText(window.标签2, doneMessage(writeElapsed ? elapsed : std::string(), rows, pageText));
        setDetail(window.标签2, detail);
        return;
    }
    setText(window.标签2, status);
    setDetail(window.标签2, detail + programText(u8"；") + elapsed);
}

// How often the status line follows the transfer while a request runs.
constexpr std::chrono::milliseconds progressInterval{250};

// The wait's message in the status line, from before the request starts until
// it ends. The worker only counts bytes; the timer runs in the window's wait.
class ProgressShown {
public:
    explicit ProgressShown(QLabel* status) : status_(status) {
        show(0);
        // Painted now: the first request loads the HTTP library before the
        // wait starts painting.
        paintNow(status_);
        QObject::connect(&timer_, &QTimer::timeout, status_,
                         [this] { show(fetchBytesReceived()); });
        timer_.start(progressInterval);
    }
    ~ProgressShown() { setText(status_, ""); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    void show(std::uint64_t bytes) {
        if (shown_ && *shown_ == bytes) return;
        shown_ = bytes;
        setText(status_, progressMessage(bytes));
    }

    QLabel* status_;
    QTimer timer_;
    std::optional<std::uint64_t> shown_;
};

// Seconds in "%.13g" form, always with a dot: snprintf would follow the C
// library's locale, which QApplication takes from the environment.
std::string secondsText(uint32_t startTicks, uint32_t endTicks) {
    const auto elapsedMs = static_cast<int32_t>(endTicks - startTicks);
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, elapsedMs / 1000.0,
                                       std::chars_format::general, 13);
    return std::string(digits, written.ptr);
}

// The rows of a fetched page, and what they may lack.
struct ListedPage {
    FoundRows rows;
    bool cutAtZeroByte = false;  // the page ended at a NUL byte; what came after is not read
};

// How the row search ended without rows it can stand by: it failed, was
// cancelled, or ran out of its budget or gave up places and found nothing.
SearchEnding endingWithoutRows(const RegexFailure& failure) {
    if (failure.kind != RegexFailureKind::none) return searchEnding(failure.kind);
    return resultRegex->timedOut() ? SearchEnding::timedOut : SearchEnding::placesGivenUp;
}

// The row search ended without rows it can stand by, told like a failed
// request: with the host whose page it was, named as hostWords names it, and
// the engine's words where the engine failed.
void showSearchFailure(MainWindow& window, const std::string& host, const RegexFailure& failure,
                       uint32_t startTicks) {
    const EndingWords& words = endingWords(endingWithoutRows(failure));
    const std::string site = hostWords(host);
    const EndingFacts facts{.host = site, .places = resultRegex->skippedStarts()};
    std::string engineWords;
    if (failure.kind != RegexFailureKind::none && failure.kind != RegexFailureKind::cancelled)
        engineWords = technicalDetail(failure.words);
    setText(window.标签2, programText(u8"采集失败：") + shownWords(words.reason, facts));
    setDetail(window.标签2, shownWords(words.detail, facts) + programText(u8"，耗时") +
                                secondsText(startTicks, tickCount()) + programText(u8"秒") +
                                engineWords);
}

// Fetches `address` into pageSource and searches its rows (resultRegex keeps
// the decoded page) while the window waits. A failed request, or a search
// that brings no rows it can stand by, is told in the status line and gives
// nothing.
std::optional<ListedPage> fetchRows(MainWindow& window, const std::string& address,
                                    uint32_t startTicks) {
    FetchOutcome outcome;
    RowSearch search;
    {
        const ProgressShown progress(window.标签2);
        pageSource = fetchUrl(address);
        outcome = lastFetchOutcome();
        search = searchRowsWhileWaiting(*resultRegex, pageSource);
    }
    if (outcome.failure == FetchFailure::none && search.failure.kind != RegexFailureKind::none) {
        showSearchFailure(window, outcome.host, search.failure, startTicks);
        return std::nullopt;
    }
    if (requestFailed(outcome, search.rows.rowCount() > 0)) {
        showFailure(window, outcome, startTicks);
        return std::nullopt;
    }
    // Rows may have been there: the user's list is worth more than an empty page.
    if (search.rows.rowCount() == 0 &&
        (resultRegex->timedOut() || resultRegex->skippedStarts() > 0)) {
        showSearchFailure(window, outcome.host, {}, startTicks);
        return std::nullopt;
    }
    return ListedPage{std::move(search.rows), outcome.cutAtZeroByte};
}

// The site built in did not answer as a site: most likely the user has not
// named the site to search yet.
bool siteLikelyUnnamed(const FetchOutcome& outcome) {
    return searchingBuildSite() && (outcome.failure == FetchFailure::couldNotConnect ||
                                    outcome.failure == FetchFailure::hostNotFound ||
                                    outcome.failure == FetchFailure::notHttp);
}

}  // namespace

std::string encodeKeyword() {
    return encodeKeywordBytes(getText(mainWindow().搜索编辑框));
}

void onCollectClicked() {
    const SearchCommandScope running(mainWindow());
    MainWindow& window = mainWindow();
    clearStatus(window);
    const uint32_t start = tickCount();
    // Fetched before the list is cleared: a failed request keeps the rows the user had.
    std::optional<ListedPage> found = fetchRows(window, firstPageAddress(encodeKeyword()), start);
    if (!found) return;
    deleteAllRows(window.超级列表框1);
    const std::size_t listed = found->rows.rowCount();
    const std::string detail = pageDetail(1, listed);
    fillRows(window.超级列表框1, 0, FillKind::Collect, std::move(found->rows));
    window.超级列表框1->scrollToTop();
    setText(window.页数编辑框, "1");
    // A new search pages from its start.
    pageCounter = 0;
    showDone(window, start, true, listed, detail, found->cutAtZeroByte);
}

void onNextPageClicked() {
    const SearchCommandScope running(mainWindow());
    MainWindow& window = mainWindow();
    clearStatus(window);
    const uint32_t start = tickCount();
    const int32_t previousCounter = pageCounter;
    const std::string previousPageBox = getText(window.页数编辑框);
    // Wraps instead of overflowing, should anyone press it two billion times.
    pageCounter = static_cast<int32_t>(static_cast<uint32_t>(pageCounter) + 1);
    setText(window.页数编辑框, std::to_string(pageCounter));
    const int existing = rowCount(window.超级列表框1);
    std::optional<ListedPage> found =
        fetchRows(window, pageAddress(encodeKeyword(), pageCounter), start);
    if (!found) {
        // Back where it was, so the next press asks the same page again.
        pageCounter = previousCounter;
        setText(window.页数编辑框, previousPageBox);
        return;
    }
    // The collect lists the first page, so next page n is the search's page n + 1.
    const std::size_t listed = found->rows.rowCount();
    const std::string detail = pageDetail(std::int64_t{pageCounter} + 1, listed);
    fillRows(window.超级列表框1, existing, FillKind::NextPage, std::move(found->rows));
    if (listed > 0) bringIntoView(window.超级列表框1, existing);
    showDone(window, start, existing >= 1, listed, detail, found->cutAtZeroByte);
}

void onSearchClicked() {
    const SearchCommandScope running(mainWindow());
    pageSource = fetchUrl(firstPageAddress(encodeKeyword()));
}

uint32_t tickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string elapsedMessage(uint32_t startTicks, uint32_t endTicks) {
    return programText(u8"此次采集共耗时") + secondsText(startTicks, endTicks) +
           programText(u8"秒");
}

std::string progressMessage(std::uint64_t bytesReceived) {
    constexpr std::uint64_t kilobyte = 1024;
    constexpr std::uint64_t megabyte = kilobyte * kilobyte;
    std::string amount;
    if (bytesReceived > 0 && bytesReceived < megabyte) {
        // Rounded up, so the first bytes already show.
        amount = std::to_string((bytesReceived + kilobyte - 1) / kilobyte) + " KB";
    } else if (bytesReceived >= megabyte) {
        const std::uint64_t tenths = bytesReceived % megabyte * 10 / megabyte;
        amount = std::to_string(bytesReceived / megabyte) + "." + std::to_string(tenths) + " MB";
    }
    std::string message = programText(u8"正在采集…");
    // Only the amount: the status line is too narrow for a word before it.
    if (!amount.empty()) message += " " + amount;
    return message + programText(u8"（按 Esc 取消）");
}

std::string pageDetail(std::int64_t pageOrdinal, std::size_t rows) {
    const std::string page =
        programText(u8"第 ") + std::to_string(pageOrdinal) + programText(u8" 页");
    if (rows == 0) return page + programText(u8"没有结果");
    return page + programText(u8"，") + std::to_string(rows) + programText(u8" 条结果");
}

std::string failureMessage(const FetchOutcome& outcome) {
    const std::string reason =
        shownWords(endingWords(outcome).reason, {.status = outcome.httpStatus});
    // The line is too narrow for both the failure's head and the way out.
    if (siteLikelyUnnamed(outcome)) return reason + programText(u8"，按 Ctrl+, 设置站点");
    return programText(u8"采集失败：") + reason;
}

std::string failureDetail(const FetchOutcome& outcome, uint32_t startTicks, uint32_t endTicks) {
    std::string detail = shownWords(endingWords(outcome).detail, {.host = hostWords(outcome.host),
                                                                  .status = outcome.httpStatus});
    if (!outcome.proxy.empty()) detail += programText(u8"，代理为 ") + outsideWords(outcome.proxy);
    detail += programText(u8"，耗时") + secondsText(startTicks, endTicks) + programText(u8"秒");
    if (siteLikelyUnnamed(outcome)) detail += programText(u8"。按 Ctrl+, 设置搜索站点");
    if (outcome.failure != FetchFailure::none && !outcome.message.empty())
        detail += technicalDetail(outsideWords(outcome.message));
    return detail;
}
