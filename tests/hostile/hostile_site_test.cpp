// "数据采集" and "下一页" end to end (the real window on the offscreen platform,
// the real HTTP client) against a site that misbehaves on purpose, one table
// row per misbehaviour. Every case runs the same steps: a collection that
// meets the hostile answer, a good next page, and a next page that meets the
// hostile answer again, so rows listed before a fault must survive it; when
// that fails, one more next page must ask the same page again.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "actions/opener_launch.h"
#include "net/fetch_url.h"
#include "search/search_address.h"
#include "search/search_commands.h"
#include "tests/actions/opener_stand_in.h"
#include "tests/app/app_fixture.h"
#include "tests/hostile/hostile_pages.h"
#include "tests/hostile/hostile_site.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Lowered for the test, so that every failure comes within a few seconds, yet
// well above the site's own pauses (answerPause, tricklePause): a loaded
// machine running the sanitizer builds side by side must not stretch a pause
// past a bound.
constexpr milliseconds connectBound = 2000ms;
constexpr milliseconds stallBound = 2000ms;
// libcurl runs the stall check about once a second while no byte moves.
constexpr milliseconds stallCheckInterval = 1000ms;
// Room for a loaded machine: sanitizer builds, tests run in parallel.
constexpr milliseconds slack = 2500ms;
constexpr milliseconds networkBound =
    answerPause + connectBound + stallBound + stallCheckInterval + slack;
constexpr milliseconds trickleTime = tricklePieces * tricklePause;
// The row search's time budget where a case expects to run it out: every start
// position of such a page costs the engine its limit, so only the budget ends it.
constexpr milliseconds matchBudget = 1000ms;
// Kept at the program's own value: the loop must end at the real bound.
const long redirectBound = RequestBounds{}.maxRedirects;

// When the probe looks at the window: inside answerPause, so always while the
// request still runs.
constexpr milliseconds probeAfter = 30ms;

struct Expectation {
    bool pageArrives;     // the page reaches the program, up to its first zero byte
    milliseconds within;  // each click that meets the hostile answer returns within this
    long loopHops = 0;    // redirects to "/loop" followed by each hostile click
    // The reason the status line gives after "采集失败：", or null when the
    // page is listed.
    const char* failure = nullptr;
    // The row search runs out of its time budget (lowered to matchBudget for
    // the case): the rows found are listed and the status says the list is
    // incomplete.
    bool cutByBudget = false;
    // The reason after "采集不完整：" when the page is listed but may lack
    // rows, or null when it is listed whole.
    const char* incomplete = nullptr;
};

Answer sent(Delivery delivery) {
    Answer answer;
    answer.delivery = delivery;
    return answer;
}

Answer redirectTo(std::string location) {
    Answer answer = sent(Delivery::Redirect);
    answer.location = std::move(location);
    return answer;
}

Answer withStatus(int status) {
    Answer answer = sent(Delivery::Whole);
    answer.status = status;
    return answer;
}

Answer gzipEncoded(bool cut = false) {
    Answer answer = sent(Delivery::Whole);
    answer.gzip = true;
    answer.gzipCut = cut;
    return answer;
}

struct HostileCase {
    const char* name;
    Answer answer;                 // how the site answers the hostile addresses
    const HostilePage& (*page)();  // what it sends; null when it sends no page
    Expectation expect;
};

// A page that arrives must list exactly its rows (PageRow::listed); a failed
// request (no page, or an error status and no row) must leave the list as it
// was and name its reason.
const HostileCase cases[] = {
    {"NeverAnswers",
     sent(Delivery::Silent),
     nullptr,
     {.pageArrives = false, .within = networkBound, .failure = "连接超时"}},
    {"AnswersSlowly",
     sent(Delivery::Trickle),
     demoPage,
     {.pageArrives = true, .within = trickleTime + networkBound}},
    {"CutsTheBodyShort",
     sent(Delivery::CutShort),
     demoPage,
     {.pageArrives = false, .within = networkBound, .failure = "响应不完整"}},
    {"RedirectsInALoop",
     redirectTo("/loop"),
     nullptr,
     {.pageArrives = false,
      .within = networkBound,
      .loopHops = redirectBound,
      .failure = "重定向过多"}},
    {"RedirectsToALocalFile",
     redirectTo("file:///etc/passwd"),
     nullptr,
     {.pageArrives = false, .within = networkBound, .failure = "不支持的地址类型"}},
    {"NotFoundWithAResultPage",
     withStatus(404),
     demoPage,
     {.pageArrives = true, .within = networkBound}},
    {"UnavailableWithoutRows",
     withStatus(503),
     noRowsPage,
     {.pageArrives = true, .within = networkBound, .failure = "站点错误 503"}},
    {"GzipEncodedPage", gzipEncoded(), demoPage, {.pageArrives = true, .within = networkBound}},
    {"GzipStreamCutButFramedWhole",
     gzipEncoded(true),
     demoPage,
     {.pageArrives = false, .within = networkBound, .failure = "响应损坏"}},
    {"InvalidUtf8InNames",
     sent(Delivery::Whole),
     brokenUtf8Page,
     {.pageArrives = true, .within = networkBound}},
    {"ZeroByteInThePage",
     sent(Delivery::Whole),
     zeroBytePage,
     {.pageArrives = true, .within = networkBound, .incomplete = "页面含空字符"}},
    {"TwentyThousandRows",
     sent(Delivery::Whole),
     twentyThousandRowsPage,
     {.pageArrives = true, .within = networkBound + 15s}},
    {"SixtyMegabyteBody",
     sent(Delivery::Whole),
     sixtyMegabytePage,
     {.pageArrives = true, .within = networkBound + 20s}},
    {"FiveMegabyteSingleLine",
     sent(Delivery::Whole),
     fiveMegabyteLinePage,
     {.pageArrives = true,
      .within = networkBound + matchBudget,
      .failure = "匹配超时",
      .cutByBudget = true}},
    {"UnclosedRowTags",
     sent(Delivery::Whole),
     unclosedRowTagsPage,
     {.pageArrives = true, .within = networkBound}},
    {"KoreanAndEmojiNames",
     sent(Delivery::Whole),
     koreanAndEmojiPage,
     {.pageArrives = true, .within = networkBound}},
    {"UnsafeLinks",
     sent(Delivery::Whole),
     unsafeLinksPage,
     {.pageArrives = true, .within = networkBound}},
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

bool waitCursorShown() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Notes a paint of the window that comes after ask() while the wait cursor is
// up, that is while the command still waits for its request.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~PaintWatch() override {
        if (window_) window_->removeEventFilter(this);
    }

    void ask() {
        asked_ = true;
        window_->update();
    }
    bool paintedWhileWaiting() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && asked_ && waitCursorShown())
            painted_ = true;
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool asked_ = false;
    bool painted_ = false;
};

struct WatchedClick {
    milliseconds took{};
    bool busyCursorSeen = false;
    bool paintedWhileWaiting = false;
};

// Compares list rows [first, first + rows.size()) with the rows the site
// sent; stops at the first difference, so a broken 20,000-row page reports once.
testing::AssertionResult listHolds(const std::function<std::string(int, int)>& cell, int first,
                                   const std::vector<PageRow>& rows, bool collected) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = first + static_cast<int>(i);
        const PageRow& want = rows[i];
        const std::string wanted[6] = {collected ? want.updateTime : "",
                                       std::to_string(row + 1),
                                       want.updateTime,
                                       want.size,
                                       want.shownName,
                                       want.link};
        for (int column = 0; column < 6; ++column) {
            const std::string got = cell(row, column);
            if (got != wanted[column])
                return testing::AssertionFailure()
                       << "row " << row << " column " << column << ": got \"" << got
                       << "\", want \"" << wanted[column] << "\"";
        }
    }
    return testing::AssertionSuccess();
}

class HostileSiteTest : public AppFixture, public testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        saved_ = requestBounds();
        RequestBounds lowered = saved_;
        lowered.connectTimeout = connectBound;
        lowered.stallTimeout = stallBound;
        setRequestBounds(lowered);
        // The window's regex is made anew for each test, with the budget it
        // starts with.
        if (GetParam().expect.cutByBudget) resultRegex->setRunTimeBudget(matchBudget);
        // The stand-in must catch a launch of any link, or "nothing was
        // handed over" would prove nothing.
        for (const char* probe : {"file:///vantrel-hostile-probe", "/vantrel-hostile-probe"})
            launchOpener(probe, &window(), [](const std::string& reason) { FAIL() << reason; });
        std::vector<std::string> probes = opener_.linksOnceArrived(2);
        std::sort(probes.begin(), probes.end());
        ASSERT_EQ(probes, (std::vector<std::string>{"/vantrel-hostile-probe",
                                                    "file:///vantrel-hostile-probe"}));
        probesSeen_ = probes.size();
    }

    void TearDown() override {
        // Silent answers hold server threads; the server waits for them when it stops.
        if (site_) site_->release();
        AppFixture::TearDown();
        site_.reset();
        setRequestBounds(saved_);
    }

    int rows() { return rowCount(window().超级列表框1); }

    // The good page between two hostile ones is asked with the program's own
    // bounds: the lowered ones are for the hostile answers, and a loaded
    // machine may take longer than they allow to serve even a good page.
    void clickWithTheProgramsBounds(QPushButton* button) {
        const RequestBounds lowered = requestBounds();
        setRequestBounds(saved_);
        click(button);
        setRequestBounds(lowered);
    }

    std::function<std::string(int, int)> cellReader() {
        return [this](int row, int column) { return cell(row, column); };
    }

    WatchedClick clickWatched(QPushButton* button) {
        WatchedClick result;
        PaintWatch paints(&window());
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            result.busyCursorSeen = waitCursorShown();
            paints.ask();
        });
        probe.start(probeAfter);
        const auto start = std::chrono::steady_clock::now();
        click(button);
        result.took =
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        result.paintedWhileWaiting = paints.paintedWhileWaiting();
        return result;
    }

    void expectHeldUp(const WatchedClick& watched, const HostileCase& c, const char* step) {
        SCOPED_TRACE(step);
        RecordProperty(std::string(step) + "_ms", static_cast<int>(watched.took.count()));
        EXPECT_LE(watched.took.count(), c.expect.within.count()) << "ms for the click to return";
        EXPECT_TRUE(watched.busyCursorSeen) << "no wait cursor while the request ran";
        EXPECT_TRUE(watched.paintedWhileWaiting)
            << "the window did not repaint while the request ran";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr)
            << "the wait cursor outlived the command";
    }

    // A failure names its reason, with the host asked in the detail; a listed
    // page tells the time it took, or that the row search was cut short.
    void expectStatus(const HostileCase& c, const char* step) {
        SCOPED_TRACE(step);
        if (c.expect.failure) {
            EXPECT_EQ(statusLine(), std::string("采集失败：") + c.expect.failure);
            const std::string detail = statusDetail();
            EXPECT_NE(detail.find(searchHost), std::string::npos) << detail;
            EXPECT_NE(detail.find("，耗时"), std::string::npos) << detail;
        } else if (c.expect.incomplete) {
            EXPECT_EQ(resultRegex->timedOut(), c.expect.cutByBudget);
            EXPECT_EQ(statusLine(), std::string("采集不完整：") + c.expect.incomplete);
            EXPECT_TRUE(statusDetail().starts_with("第 ")) << statusDetail();
        } else {
            EXPECT_FALSE(resultRegex->timedOut());
            EXPECT_TRUE(statusLine().starts_with("此次采集共耗时")) << statusLine();
            EXPECT_TRUE(statusDetail().starts_with("第 ")) << statusDetail();
        }
    }

    // What reached the program is the page up to its first zero byte, or
    // nothing when the transfer failed.
    void expectPageSource(const HostileCase& c, const HostilePage* page) {
        if (!c.expect.pageArrives || !page) {
            EXPECT_TRUE(pageSource.empty())
                << pageSource.size() << " bytes of a failed transfer kept";
            return;
        }
        const std::string& html = page->html;
        const std::size_t end = std::min(html.find('\0'), html.size());
        EXPECT_TRUE(pageSource.size() == end &&
                    std::equal(html.begin(), html.begin() + end, pageSource.begin()))
            << "received " << pageSource.size() << " bytes, sent " << end
            << " before any zero byte";
    }

    // "迅雷下载" on each given row: the browser box gets the link as listed,
    // only a download link goes on to the opener, as the page meant it, and
    // the status line tells why any other was refused.
    void expectHandOffs(const std::vector<PageRow>& listed) {
        std::vector<std::size_t> tried;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (listed.size() <= 64 || i == 0 || i + 1 == listed.size()) tried.push_back(i);
        }
        std::vector<std::string> expected;
        for (std::size_t i : tried) {
            const PageRow& row = listed[i];
            SCOPED_TRACE("hand-off of row " + std::to_string(i) + ": " + row.link);
            setText(window().标签2, "");
            window().超级列表框1->selectRow(static_cast<int>(i));
            window().迅雷下载->trigger();
            const std::vector<Navigation> seen = navigations();
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back().address, row.link);
            EXPECT_EQ(seen.back().handOffAllowed, !row.handedLink.empty());
            if (row.handedLink.empty()) {
                EXPECT_EQ(statusLine().rfind("未打开链接：", 0), 0u) << statusLine();
            } else {
                EXPECT_EQ(statusLine(), "已打开链接");
                expected.push_back(row.handedLink);
            }
        }
        EXPECT_EQ(navigations().size(), tried.size());
        // Launches run side by side, so their records may come in any order.
        std::vector<std::string> handed = opener_.linksOnceArrived(probesSeen_ + expected.size());
        handed.erase(handed.begin(), handed.begin() + std::ptrdiff_t(probesSeen_));
        std::sort(handed.begin(), handed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(handed, expected);
    }

    std::unique_ptr<HostileSite> site_;
    OpenerStandIn opener_;
    std::size_t probesSeen_ = 0;

private:
    RequestBounds saved_;
};

TEST_P(HostileSiteTest, CollectAndNextPageHoldUp) {
    const HostileCase& c = GetParam();
    const HostilePage* page = c.page ? &c.page() : nullptr;
    site_ = std::make_unique<HostileSite>(c.answer, page);
    serve([this](httplib::Server& server) { site_->addRoutes(server); });

    std::vector<PageRow> listed;
    if (page && c.expect.pageArrives)
        std::copy_if(page->rows.begin(), page->rows.end(), std::back_inserter(listed),
                     [](const PageRow& row) { return row.listed; });
    const int hostileRows = static_cast<int>(listed.size());
    const std::vector<PageRow>& good = goodPage().rows;
    const int goodRows = static_cast<int>(good.size());

    const bool fails = c.expect.failure != nullptr;
    expectHeldUp(clickWatched(window().采集按钮), c, "collect");
    ASSERT_EQ(rows(), hostileRows);
    EXPECT_TRUE(listHolds(cellReader(), 0, listed, true));
    EXPECT_EQ(pageBox(), fails ? "" : "1") << "a failed collect leaves the page box alone";
    EXPECT_EQ(pageCounter, 0);
    expectStatus(c, "collect");
    expectPageSource(c, page);

    clickWithTheProgramsBounds(window().下一页按钮);
    ASSERT_EQ(rows(), hostileRows + goodRows);
    EXPECT_TRUE(listHolds(cellReader(), hostileRows, good, false));

    expectHeldUp(clickWatched(window().下一页按钮), c, "next_page");
    ASSERT_EQ(rows(), 2 * hostileRows + goodRows);
    EXPECT_TRUE(listHolds(cellReader(), 0, listed, true)) << "rows before the hostile next page";
    EXPECT_TRUE(listHolds(cellReader(), hostileRows, good, false))
        << "rows before the hostile next page";
    EXPECT_TRUE(listHolds(cellReader(), hostileRows + goodRows, listed, false));
    EXPECT_EQ(pageBox(), fails ? "1" : "2");
    EXPECT_EQ(pageCounter, fails ? 1 : 2);
    expectStatus(c, "next_page");
    expectPageSource(c, page);

    // A failed next page is asked again by the next press; a listed one is
    // not retried.
    int hostileClicks = 2;
    if (fails) {
        click(window().下一页按钮);
        ++hostileClicks;
        EXPECT_EQ(rows(), goodRows);
        EXPECT_EQ(pageBox(), "1");
        expectStatus(c, "retry");
    }
    const std::vector<std::string> paths = requestedPaths();
    const std::string first = "/s/%E8%80%81%E7%82%AE%E5%84%BF";
    EXPECT_EQ(std::count(paths.begin(), paths.end(), first), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), first + "/2"), fails ? 2 : 1);
    EXPECT_EQ(site_->loopHops(), hostileClicks * c.expect.loopHops);

    expectHandOffs(listed);
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileSiteTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<HostileCase>& param) {
                             return param.param.name;
                         });

// A page that keeps the row search busy far longer than anyone waits: the
// search runs off the window thread, so the window paints, and Escape or
// closing the window ends it within a moment, keeping the rows listed before.
class LongRowSearchTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        resultRegex->setRunTimeBudget(longBudget);
        serve([this](httplib::Server& server) { site_.addRoutes(server); });
        // "/s/<keyword>/1" is a good page: 20 rows to keep.
        click(window().下一页按钮);
        ASSERT_EQ(rowCount(window().超级列表框1), 20);
    }

    // Clicks 数据采集 (the hostile page) and runs `interrupt` once the page
    // has arrived and its row search runs; returns the time from the
    // interruption to the end of the click.
    milliseconds interruptTheSearch(const std::function<void()>& interrupt) {
        std::chrono::steady_clock::time_point interrupted{};
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &window(), [&] {
            if (pageSource.size() < fiveMegabyteLinePage().html.size() / 2) return;
            watch.stop();
            // Well inside the search, which the budget would let run on.
            QTimer::singleShot(300ms, &window(), [&] {
                interrupted = std::chrono::steady_clock::now();
                interrupt();
            });
        });
        watch.start(20ms);
        click(window().采集按钮);
        EXPECT_NE(interrupted, std::chrono::steady_clock::time_point{}) << "never interrupted";
        return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() -
                                                        interrupted);
    }

    static constexpr milliseconds longBudget = 120s;
    // A run that was not stopped would take the whole budget.
    static constexpr milliseconds stoppedWithin = 5s;
    HostileSite site_{sent(Delivery::Whole), &fiveMegabyteLinePage()};
};

TEST_F(LongRowSearchTest, EscapeEndsTheSearchAndKeepsTheList) {
    bool painted = false;
    const milliseconds took = interruptTheSearch([&] {
        painted = QApplication::overrideCursor() != nullptr;
        QTest::keyClick(window().搜索编辑框, Qt::Key_Escape);
    });
    EXPECT_LT(took, stoppedWithin);
    EXPECT_TRUE(painted) << "the wait was not running during the search";
    EXPECT_EQ(statusLine(), "采集失败：已取消");
    EXPECT_NE(statusDetail().find("行搜索"), std::string::npos) << statusDetail();
    EXPECT_EQ(rowCount(window().超级列表框1), 20);
    EXPECT_EQ(pageBox(), "1");
}

TEST_F(LongRowSearchTest, ClosingEndsTheSearchAndCloses) {
    QPointer<MainWindow> watched = &window();
    const milliseconds took = interruptTheSearch([&] { window().close(); });
    EXPECT_LT(took, stoppedWithin);
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(statusLine(), "采集失败：已取消");
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
