#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "build_config.h"
#include "net/fetch_url.h"
#include "search/search_address.h"
#include "search/search_commands.h"
#include "tests/actions/opener_stand_in.h"
#include "tests/app/app_fixture.h"
#include "text/codepage.h"
#include "tools/demo-site/demo_pages.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"
#include "ui/window_handlers.h"

namespace {

const std::string keyword = "老炮儿";
const std::string encodedKeyword = "/s/%E8%80%81%E7%82%AE%E5%84%BF";

std::string withEntities(std::string link) {
    for (size_t at = link.find('&'); at != std::string::npos; at = link.find('&', at + 1)) {
        link.insert(at + 1, "amp;");
    }
    return link;
}

bool isElapsedMessage(const std::string& text) {
    const std::string head = "此次采集共耗时";
    const std::string tail = "秒";
    return text.size() > head.size() + tail.size() && text.starts_with(head) &&
           text.ends_with(tail);
}

// The elapsed message that `text` starts with, or "" when it starts with none.
std::string elapsedHead(const std::string& text) {
    const std::string tail = "秒";
    const std::size_t end = text.find(tail);
    if (end == std::string::npos) return "";
    std::string head = text.substr(0, end + tail.size());
    return isElapsedMessage(head) ? head : "";
}

void serveDemo(httplib::Server& server) {
    addDemoRoutes(server);
}

// Says nothing for a while, then sends 35 KB of the page, waits again, and
// sends the rest: the wait shows first that it runs, then what has come.
constexpr std::size_t firstPieceBytes = 35 * 1024;

void serveTwoPieces(httplib::Server& server) {
    server.Get(R"(/s/.*)", [](const httplib::Request&, httplib::Response& response) {
        const std::string comment = "<!--";
        const std::string piece =
            comment + std::string(firstPieceBytes - comment.size() - 3, 'x') + "-->";
        // Binary, so the server does not compress it: a compressed stream would
        // arrive only at its end.
        response.set_chunked_content_provider(
            "application/octet-stream", [piece](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(800));
                    sink.write(piece.data(), piece.size());
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                const std::string rest = resultPageHtml("老炮儿", 1, 20);
                sink.write(rest.data(), rest.size());
                sink.done();
                return true;
            });
    });
}

void serveSlowDemo(httplib::Server& server) {
    server.Get(R"(/s/.*)", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content(resultPageHtml("老炮儿", 1, 20), "text/html; charset=utf-8");
    });
}

// A site that takes the request and says nothing until released, so only a
// cancel ends the request (the stall bound is far off).
class SilentSite {
public:
    void addRoutes(httplib::Server& server) {
        server.Get(R"(/s/.*)", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            releasedChanged_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
            response.set_content("", "text/html");
        });
    }
    // Lets every waiting answer end; the server waits for them when it stops.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        releasedChanged_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable releasedChanged_;
    bool released_ = false;
};

// Well inside the default stall bound, which alone would end a silent request.
constexpr std::chrono::milliseconds cancelledWithin{10'000};

std::chrono::milliseconds timeToClick(QPushButton* button) {
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

void pressThroughAccessibility(QWidget* control) {
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(control)->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

class CommandsTest : public AppFixture {
protected:
    void TearDown() override {
        releaseSilence();
        setNameResolution({});
        AppFixture::TearDown();
    }

    int rows() { return rowCount(window().超级列表框1); }

    void serveSilence() {
        releaseSilence();
        SilentSite& site = silences_.emplace_back();
        serve([&site](httplib::Server& server) { site.addRoutes(server); });
    }
    // Before a server stops: it waits for its answers to end. The sites stay
    // until the fixture ends, as a released answer may still be on its way out.
    void releaseSilence() {
        for (SilentSite& site : silences_) site.release();
    }

    // A collect and a next page of the demo site: 40 rows, pages 1 and 2.
    void listTwoPages() {
        releaseSilence();
        serve(serveDemo);
        click(window().采集按钮);
        click(window().下一页按钮);
        ASSERT_EQ(rows(), 40);
        ASSERT_EQ(pageCounter, 1);
    }

    void expectTwoPagesKept() {
        ASSERT_EQ(rows(), 40);
        expectDemoRows(0, 1, true);
        expectDemoRows(20, 2, false);
        EXPECT_EQ(pageBox(), "1");
        EXPECT_EQ(pageCounter, 1);
    }

    std::list<SilentSite> silences_;

    // Rows [first, first + 20) hold the demo site's page `page` (1: the first,
    // at the address without a number; n: the address ending in /n-1), numbered on
    // from `first` + 1.
    void expectDemoRows(int first, int page, bool labelColumnFilled) {
        for (int i = 0; i < 20; ++i) {
            const int row = first + i;
            const DemoRow want = demoRow(keyword, page, i);
            EXPECT_EQ(cell(row, 1), std::to_string(row + 1));
            EXPECT_EQ(cell(row, 2), want.updateTime);
            EXPECT_EQ(cell(row, 3), want.size);
            EXPECT_EQ(cell(row, 4), want.name);
            EXPECT_EQ(cell(row, 5), withEntities(want.magnet));
            EXPECT_EQ(cell(row, 0), labelColumnFilled ? want.updateTime : "");
        }
    }
};

TEST_F(CommandsTest, StartState) {
    EXPECT_EQ(window().搜索编辑框->text().toStdString(), keyword);
    EXPECT_EQ(window().超级列表框1->model()->columnCount(), 6);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(pageBox(), "");
    EXPECT_EQ(statusLine(), "");
    EXPECT_EQ(pageCounter, 0);
}

TEST_F(CommandsTest, CollectListsTheFirstPage) {
    serve(serveDemo);
    click(window().采集按钮);
    ASSERT_EQ(rows(), 20);
    expectDemoRows(0, 1, true);
    EXPECT_EQ(pageBox(), "1");
    EXPECT_TRUE(isElapsedMessage(statusLine())) << statusLine();
    EXPECT_EQ(statusDetail(), "第 1 页，20 条结果");
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{encodedKeyword});
}

// Counts the paints `widget` receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Gives the window what a command left for it: posted events, timers that
// are due, and the paints they ask for.
void handleWhatIsPending() {
    for (int round = 0; round < 5; ++round) QApplication::processEvents();
}

// The list is laid out before the window paints the new rows, so they are
// painted once and not a second time when a late layout moves them.
TEST_F(CommandsTest, CollectPaintsTheNewRowsOnce) {
    serve(serveDemo);
    click(window().采集按钮);
    handleWhatIsPending();
    const PaintCount list(window().超级列表框1->viewport());
    click(window().采集按钮);
    ASSERT_EQ(rows(), 20);
    handleWhatIsPending();
    EXPECT_EQ(list.paints, 1);
}

TEST_F(CommandsTest, EnterInTheKeywordBoxCollects) {
    serve(serveDemo);
    // An input method ends its composition with a commit, not with Enter.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("老炮儿"));
    QApplication::sendEvent(window().搜索编辑框, &composed);
    EXPECT_TRUE(requestedPaths().empty());
    window().搜索编辑框->setText(QString::fromStdString(keyword));
    QTest::keyClick(window().搜索编辑框, Qt::Key_Return);
    ASSERT_EQ(rows(), 20);
    expectDemoRows(0, 1, true);
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{encodedKeyword});
    // The buttons are not default buttons: Enter elsewhere collects nothing.
    QTest::keyClick(window().页数编辑框, Qt::Key_Return);
    EXPECT_EQ(requestedPaths().size(), 1u);
}

TEST_F(CommandsTest, NextPageAppendsAfterTheListedRows) {
    serve(serveDemo);
    click(window().采集按钮);
    click(window().下一页按钮);
    ASSERT_EQ(rows(), 40);
    expectDemoRows(0, 1, true);
    expectDemoRows(20, 2, false);
    EXPECT_EQ(pageBox(), "1");
    EXPECT_TRUE(isElapsedMessage(statusLine())) << statusLine();
    EXPECT_EQ(statusDetail(), "第 2 页，20 条结果");
    EXPECT_EQ(requestedPaths().back(), encodedKeyword + "/1");
}

TEST_F(CommandsTest, NextPageOnAnEmptyListNumbersFromOneAndWritesNoMessage) {
    serve(serveDemo);
    click(window().下一页按钮);
    ASSERT_EQ(rows(), 20);
    expectDemoRows(0, 2, false);
    EXPECT_EQ(pageBox(), "1");
    EXPECT_EQ(statusLine(), "") << "the wait's message outlived the command";
    EXPECT_EQ(statusDetail(), "第 2 页，20 条结果");
}

TEST_F(CommandsTest, SecondCollectPagesFromTheStartAgain) {
    serve(serveDemo);
    click(window().采集按钮);
    click(window().下一页按钮);
    click(window().下一页按钮);
    click(window().采集按钮);
    EXPECT_EQ(rows(), 20);
    EXPECT_EQ(pageBox(), "1");
    EXPECT_EQ(pageCounter, 0);
    click(window().下一页按钮);
    EXPECT_EQ(requestedPaths().back(), encodedKeyword + "/1");
    EXPECT_EQ(pageBox(), "1");
    ASSERT_EQ(rows(), 40);
    expectDemoRows(20, 2, false);
}

// Characters that would end the keyword's path segment, or that the site would
// decode, go out escaped, so the site sees the whole keyword and the page asked,
// for the first page and the next.
TEST_F(CommandsTest, KeywordsWithUrlDelimitersReachTheSiteWhole) {
    struct Case {
        const char* keyword;
        std::string sent;
    };
    const Case cases[] = {
        {"C# 教程", "/s/C%23%20%E6%95%99%E7%A8%8B"},
        {"C?", "/s/C%3F"},
        {"2/3", "/s/2%2F3"},
        {"a/?#", "/s/a%2F%3F%23"},
        {"%41", "/s/%2541"},
        {"a%2Fb", "/s/a%252Fb"},
    };
    serve(serveDemo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const std::size_t asked = requestedPaths().size();
        window().搜索编辑框->setText(QString::fromUtf8(c.keyword));
        click(window().采集按钮);
        click(window().下一页按钮);
        const std::vector<std::string> paths = requestedPaths();
        ASSERT_EQ(paths.size(), asked + 2);
        EXPECT_EQ(paths[asked], c.sent);
        EXPECT_EQ(paths[asked + 1], c.sent + "/1");
    }
}

TEST_F(CommandsTest, EditedKeywordIsWhatTheNextPageSearches) {
    serve(serveDemo);
    click(window().采集按钮);
    window().搜索编辑框->setText(QStringLiteral("a b"));
    click(window().下一页按钮);
    EXPECT_EQ(requestedPaths().back(), "/s/a%20b/1");
    EXPECT_EQ(rows(), 40);
}

// The demo site lists four pages; the fifth has no rows.
TEST_F(CommandsTest, PageWithoutRows) {
    serve(serveDemo);
    click(window().采集按钮);
    for (int page = 2; page <= 4; ++page) {
        click(window().下一页按钮);
        EXPECT_EQ(statusDetail(), "第 " + std::to_string(page) + " 页，20 条结果");
    }
    ASSERT_EQ(rows(), 80);
    expectDemoRows(60, 4, false);
    click(window().下一页按钮);
    EXPECT_EQ(rows(), 80);
    EXPECT_EQ(pageBox(), "4");
    EXPECT_EQ(requestedPaths().back(), encodedKeyword + "/4");
    EXPECT_EQ(statusLine(), elapsedHead(statusLine()) + "，没有结果")
        << "a non-empty list still gets the message, and beside it what the page brought";
    EXPECT_EQ(statusDetail(), "第 5 页没有结果");
}

TEST_F(CommandsTest, CollectWithZeroMatchesEmptiesTheList) {
    serve([](httplib::Server& server) {
        server.Get(R"(/s/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>nothing found</body></html>", "text/html");
        });
    });
    click(window().采集按钮);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(pageBox(), "1");
    EXPECT_EQ(statusLine(), elapsedHead(statusLine()) + "，没有结果");
    EXPECT_EQ(statusDetail(), "第 1 页没有结果");
}

// Where the window definition writes nothing (a next page on an empty list),
// the page's own sentence says it brought no row.
TEST_F(CommandsTest, NextPageWithoutRowsOnAnEmptyListSaysSo) {
    serve([](httplib::Server& server) {
        server.Get(R"(/s/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>nothing found</body></html>", "text/html");
        });
    });
    click(window().下一页按钮);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(statusLine(), "第 2 页没有结果");
    EXPECT_EQ(statusDetail(), "第 2 页没有结果");
}

// 下一页 brings its first new row into view without selecting it; a collect
// shows the list from its top.
TEST_F(CommandsTest, NextPageScrollsItsFirstNewRowIntoView) {
    serve(serveDemo);
    ResultList* list = window().超级列表框1;
    const auto inView = [list](int row) {
        const QRect place = list->visualRect(list->model()->index(row, numberColumn));
        return !place.isEmpty() && list->viewport()->rect().contains(place);
    };
    click(window().采集按钮);
    ASSERT_FALSE(inView(19)) << "the list shows a whole page: nothing to scroll";
    list->selectRow(2);
    for (const int firstNew : {20, 40}) {
        SCOPED_TRACE(firstNew);
        click(window().下一页按钮);
        ASSERT_EQ(rows(), firstNew + 20);
        EXPECT_TRUE(inView(firstNew));
        EXPECT_EQ(currentRow(list), 2);
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    }
    click(window().采集按钮);
    EXPECT_TRUE(inView(0));
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->minimum());
}

// A copy is confirmed at once, then the collect's message and detail return.
TEST_F(CommandsTest, CopyIsConfirmedThenTheCommandsMessageReturns) {
    serve(serveDemo);
    click(window().采集按钮);
    const std::string message = statusLine();
    ASSERT_TRUE(isElapsedMessage(message)) << message;
    window().超级列表框1->selectRow(1);
    QTest::keyClick(window().超级列表框1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(statusLine(), "已复制下载地址");
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(statusLine()), QString::fromStdString(message),
                              30'000);
    EXPECT_EQ(statusDetail(), "第 1 页，20 条结果");
}

// Each failing site, met by a collect and then by a next page after two good
// pages: the list, the page box and the counter stay, the status line names the
// reason, and the next page the working site gets is the one that failed.
TEST_F(CommandsTest, FailedRequestKeepsTheListAndNamesTheReason) {
    struct Case {
        const char* name;
        std::function<void()> breakSite;
        std::string reason;      // after "采集失败："
        std::string detailHead;  // how the tooltip starts, before the host
        bool siteSeesRequests;
    };
    const auto serveStatus = [this](int status) {
        serve([status](httplib::Server& server) {
            server.Get(R"(/s/.*)", [status](const httplib::Request&, httplib::Response& response) {
                response.status = status;
                response.set_content("<html><body>稍后再试</body></html>",
                                     "text/html; charset=utf-8");
            });
        });
    };
    const std::regex timedSentence(".*，耗时[0-9.]+秒(。技术细节：“.+”)?");
    const RequestBounds saved = requestBounds();
    const Case cases[] = {
        {"refused port", [this] { serveNothing(); }, "无法连接", "无法连接到 ", false},
        {"503 without rows", [&] { serveStatus(503); }, "站点错误 503", "", true},
        {"404 without rows", [&] { serveStatus(404); }, "站点错误 404", "", true},
        // The name resolves to nothing without asking the machine's resolver.
        {"unknown host",
         [] {
             setNameResolution({.notFound = {"vantrel-test.invalid"}});
             searchHost = "vantrel-test.invalid";
         },
         "找不到站点", "找不到站点 ", false},
        {"body over the size bound",
         [&] {
             serve(serveDemo);
             RequestBounds small = saved;
             small.maxBodyBytes = 1024;
             setRequestBounds(small);
         },
         "响应过大", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRequestBounds(saved);
        setNameResolution({});
        listTwoPages();
        c.breakSite();
        const std::size_t asked = requestedPaths().size();
        const std::string host = searchHost;

        for (QPushButton* button : {window().采集按钮, window().下一页按钮}) {
            SCOPED_TRACE(button->text().toStdString());
            click(button);
            expectTwoPagesKept();
            EXPECT_EQ(statusLine(), "采集失败：" + c.reason);
            const std::string detail = statusDetail();
            EXPECT_TRUE(detail.starts_with(c.detailHead + host)) << detail;
            // The program's sentence, then the client's own words, if any, quoted after it.
            EXPECT_TRUE(std::regex_match(detail, timedSentence)) << detail;
        }
        if (c.siteSeesRequests) {
            const std::vector<std::string> paths = requestedPaths();
            ASSERT_EQ(paths.size(), asked + 2);
            EXPECT_EQ(paths.back(), encodedKeyword + "/2");
        }

        setRequestBounds(saved);
        serve(serveDemo);
        click(window().下一页按钮);
        EXPECT_EQ(requestedPaths().back(), encodedKeyword + "/2");
        EXPECT_EQ(pageBox(), "2");
        ASSERT_EQ(rows(), 60);
        expectDemoRows(40, 3, false);
        EXPECT_TRUE(isElapsedMessage(statusLine())) << statusLine();
        EXPECT_EQ(statusDetail(), "第 3 页，20 条结果")
            << "a success still shows the last failure's detail";
    }
}

TEST_F(CommandsTest, FailedNextPageOnAnEmptyListIsToldToo) {
    serveNothing();
    click(window().下一页按钮);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(statusLine(), "采集失败：无法连接");
    EXPECT_EQ(pageBox(), "");
    EXPECT_EQ(pageCounter, 0);
    EXPECT_EQ(pageSource, "");
}

// Escape ends a request that would otherwise wait out the stall bound; the
// command ends as a cancelled failure. Typing meanwhile still goes nowhere.
TEST_F(CommandsTest, EscapeCancelsTheRunningRequest) {
    for (QPushButton* button : {window().采集按钮, window().下一页按钮}) {
        SCOPED_TRACE(button->text().toStdString());
        listTwoPages();
        serveSilence();
        window().搜索编辑框->setFocus();
        QTimer::singleShot(300, &window(), [this] {
            QTest::keyClicks(window().搜索编辑框, "x");
            QTest::keyClick(window().搜索编辑框, Qt::Key_Escape);
        });
        EXPECT_LT(timeToClick(button), cancelledWithin);
        expectTwoPagesKept();
        EXPECT_EQ(statusLine(), "采集失败：已取消");
        EXPECT_NE(statusDetail().find("已取消"), std::string::npos);
        EXPECT_EQ(window().搜索编辑框->text().toStdString(), keyword);
    }
}

// A press through the accessibility action, an input method's text and a row
// menu item triggered while a request runs all go nowhere; afterwards the
// same routes work.
TEST_F(CommandsTest, NoRouteRunsAHandlerWhileARequestRuns) {
    serve(serveDemo);
    click(window().采集按钮);
    window().超级列表框1->selectRow(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    serve(serveSlowDemo);
    const std::size_t asked = requestedPaths().size();
    QTimer::singleShot(500, &window(), [this] {
        pressThroughAccessibility(window().下一页按钮);
        pressThroughAccessibility(window().采集按钮);
        window().复制下载地址->trigger();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("输入法"));
        QApplication::sendEvent(window().搜索编辑框, &typed);
    });
    click(window().下一页按钮);
    // The accessibility press clicks a moment later (an animated click); give
    // any such click its time before counting.
    QTest::qWait(500);
    EXPECT_EQ(requestedPaths().size(), asked + 1);
    EXPECT_EQ(pageCounter, 1);
    EXPECT_EQ(rows(), 40);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
    EXPECT_EQ(window().搜索编辑框->text().toStdString(), keyword);

    window().超级列表框1->selectRow(0);
    window().复制下载地址->trigger();
    // The link as the page meant it: the cell's "&amp;" copied as '&'.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), demoRow(keyword, 1, 0).magnet);
    serve(serveDemo);
    pressThroughAccessibility(window().下一页按钮);
    EXPECT_TRUE(QTest::qWaitFor([this] { return rows() == 60; }, 10'000));
    EXPECT_EQ(requestedPaths().back(), encodedKeyword + "/2");
}

// While the request runs the status line says so, and how much has arrived,
// also to a screen reader; the command's own message replaces it at the end.
TEST_F(CommandsTest, StatusLineShowsTheWaitAndWhatHasArrived) {
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(window().标签2);
    const std::string waiting = "正在采集…（按 Esc 取消）";
    const std::string arrived = "正在采集… 35 KB（按 Esc 取消）";
    for (QPushButton* button : {window().采集按钮, window().下一页按钮}) {
        SCOPED_TRACE(button->text().toStdString());
        serve(serveTwoPieces);
        std::vector<std::string> seen;
        bool readAsShown = true;
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, &window(), [&] {
            const std::string shown = statusLine();
            readAsShown = readAsShown && status->text(QAccessible::Name).toStdString() == shown;
            if (seen.empty() || seen.back() != shown) seen.push_back(shown);
        });
        sample.start(50);
        // Before the request even starts, the line tells what is going on.
        QTimer::singleShot(0, &window(), [&] { seen.push_back("first: " + statusLine()); });
        click(button);
        sample.stop();
        // A slow build may still show the whole body's size while the rows are searched.
        const std::string whole =
            gbkToUtf8(progressMessage(firstPieceBytes + resultPageHtml("老炮儿", 1, 20).size()));
        if (seen.size() == 4 && seen.back() == whole) seen.pop_back();
        EXPECT_EQ(seen, (std::vector<std::string>{"first: " + waiting, waiting, arrived}));
        EXPECT_TRUE(readAsShown);
        EXPECT_TRUE(isElapsedMessage(statusLine())) << statusLine();
        EXPECT_EQ(pageSource.size(), firstPieceBytes + resultPageHtml("老炮儿", 1, 20).size());
    }
    EXPECT_EQ(rows(), 40);
}

// The status line is as wide as the window definition makes it; the wait's
// message fits it whole for any body the size bound lets through.
TEST_F(CommandsTest, WaitMessagesFitTheStatusLine) {
    const QFontMetrics metrics(window().标签2->font());
    const int room = window().标签2->contentsRect().width();
    const RequestBounds bounds = requestBounds();
    for (const std::uint64_t bytes : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{35 * 1024},
                                      std::uint64_t{1024 * 1024 - 1}, std::uint64_t{1024 * 1024},
                                      std::uint64_t{bounds.maxBodyBytes}}) {
        const QString message = toQString(progressMessage(bytes));
        EXPECT_LE(metrics.horizontalAdvance(message), room) << message.toStdString();
    }
}

// What a command leaves in the status line fits it whole too: the way out of
// an unreachable build site, and a page without rows beside a time.
TEST_F(CommandsTest, OutcomeLinesFitTheStatusLine) {
    const QFontMetrics metrics(window().标签2->font());
    const int room = window().标签2->contentsRect().width();
    const std::string testSite = searchHost;
    searchHost = buildConfig::searchHost;
    const bool atBuildSite = searchingBuildSite();
    std::vector<std::string> lines;
    for (const FetchFailure failure :
         {FetchFailure::couldNotConnect, FetchFailure::hostNotFound, FetchFailure::notHttp})
        lines.push_back(failureMessage({failure, 0, "127.0.0.1:8765", "words"}));
    searchHost = testSite;
    ASSERT_TRUE(atBuildSite);
    lines.push_back(elapsedMessage(0, 99'999) + programText(u8"，没有结果"));
    for (const std::string& line : lines) {
        const QString shown = toQString(line);
        EXPECT_TRUE(shown.contains(u"Ctrl+,") || shown.contains(u"没有结果")) << gbkToUtf8(line);
        EXPECT_LE(metrics.horizontalAdvance(shown), room) << gbkToUtf8(line);
    }
}

// Ctrl+C in the list copies what 复制下载地址 copies; Enter and a double click
// hand the row's link on as 迅雷下载 does. Without a row, nothing happens.
TEST_F(CommandsTest, ListKeysActOnTheSelectedRowsLink) {
    const OpenerStandIn opener;
    serve(serveDemo);
    click(window().采集按钮);
    ResultList* list = window().超级列表框1;
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText(QStringLiteral("before"));
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(clipboard->text().toStdString(), "before");
    // Without a row the box navigates to the empty address, which hands nothing on.
    for (const Navigation& navigation : navigations()) EXPECT_EQ(navigation.address, "");
    const std::size_t before = navigations().size();

    list->selectRow(3);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), demoRow(keyword, 1, 3).magnet);
    QTest::keyClick(list, Qt::Key_Return);
    // Each launch runs in a process of its own: one at a time, so they arrive in order.
    EXPECT_EQ(opener.linksOnceArrived(1).size(), 1u);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(5, 2)).center());
    EXPECT_EQ(currentRow(list), 5);
    std::vector<Navigation> handed = navigations();
    handed.erase(handed.begin(), handed.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].address, withEntities(demoRow(keyword, 1, 3).magnet));
    EXPECT_EQ(handed[1].address, withEntities(demoRow(keyword, 1, 5).magnet));
    EXPECT_TRUE(handed[0].handOffAllowed && handed[1].handOffAllowed);
    EXPECT_EQ(opener.linksOnceArrived(2), (std::vector<std::string>{
                                              demoRow(keyword, 1, 3).magnet,
                                              demoRow(keyword, 1, 5).magnet,
                                          }));
}

// A row whose cells keep the matcher at its limits from every place in them;
// the row search gives those places up (runawayRowsPage has 40 of them).
std::string runawayRow(int index) {
    std::string name;
    for (int i = 0; i < 20; ++i) name += "\" target=\"_blank\">";
    std::string link;
    for (int i = 0; i < 89; ++i) link += "\" title=\"\" target=\"_blank\">";
    link += "\n";
    return resultRowHtml({"1234567", "2020-01-01 00:00:00", "1 GB", name, link}, index);
}

// Places given up at the matcher's limits are told: beside listed rows as an
// incomplete list, and on a page without a row as a failure that keeps the
// rows the user had.
TEST_F(CommandsTest, PlacesGivenUpAreTold) {
    const std::string mixed = runawayRowsPage();
    serve([&mixed](httplib::Server& server) {
        server.Get(R"(/s/[^/]*)", [&mixed](const httplib::Request&, httplib::Response& response) {
            response.set_content(mixed, "text/html; charset=utf-8");
        });
        server.Get(R"(/s/.*/1)", [](const httplib::Request&, httplib::Response& response) {
            std::string page = "<html><body><table>\n";
            for (int i = 0; i < 3; ++i) page += runawayRow(i);
            response.set_content(page + "</table></body></html>\n", "text/html; charset=utf-8");
        });
    });
    click(window().采集按钮);
    ASSERT_EQ(rows(), 40);
    const int32_t givenUp = resultRegex->skippedStarts();
    ASSERT_GT(givenUp, 0);
    EXPECT_EQ(statusLine(), "采集不完整：" + std::to_string(givenUp) + " 处超出匹配限制");
    EXPECT_TRUE(statusDetail().starts_with("第 1 页，40 条结果；")) << statusDetail();
    EXPECT_NE(statusDetail().find("此次采集共耗时"), std::string::npos) << statusDetail();
    // The detail says once what the places given up mean.
    const std::string missing = "这些位置的结果可能缺失";
    const std::size_t first = statusDetail().find(missing);
    ASSERT_NE(first, std::string::npos) << statusDetail();
    EXPECT_EQ(statusDetail().find(missing, first + 1), std::string::npos) << statusDetail();

    click(window().下一页按钮);
    EXPECT_EQ(rows(), 40) << "a page that lost every row must not pass for an empty one";
    EXPECT_GT(resultRegex->skippedStarts(), 0);
    EXPECT_EQ(statusLine(),
              "采集失败：" + std::to_string(resultRegex->skippedStarts()) + " 处超出匹配限制");
    EXPECT_EQ(pageBox(), "1");
    EXPECT_EQ(pageCounter, 0);
}

// Memory that runs out anywhere in a collect, in the row search or in the
// request, is told as a failure and the list stays; never a crash, and never
// an empty list under a success.
TEST_F(CommandsTest, AllocationFailuresAreToldAndKeepTheList) {
    serve(serveDemo);
    click(window().采集按钮);
    ASSERT_EQ(rows(), 20);
    const std::size_t before = resultRegex->allocationCount();
    click(window().采集按钮);
    const std::size_t searchAllocations = resultRegex->allocationCount() - before;
    const std::size_t requestAllocations = lastRequestAllocations();
    ASSERT_GT(searchAllocations, 0u);
    ASSERT_GT(requestAllocations, 0u);

    int searchFailures = 0;
    for (std::size_t n = 0; n < searchAllocations; ++n) {
        SCOPED_TRACE("row search allocation " + std::to_string(n + 1));
        resultRegex->failAllocationAfter(n);
        click(window().采集按钮);
        resultRegex->failAllocationAfter(std::nullopt);
        ASSERT_EQ(rows(), 20);
        expectDemoRows(0, 1, true);
        if (statusLine() == "采集失败：匹配出错") {
            ++searchFailures;
            EXPECT_NE(statusDetail().find("memory"), std::string::npos) << statusDetail();
        } else {
            // Only the JIT's memory may run out unseen: the interpreter runs instead.
            EXPECT_TRUE(isElapsedMessage(statusLine())) << statusLine();
        }
    }
    EXPECT_GT(searchFailures, 0);

    for (std::size_t n = 1; n <= requestAllocations; ++n) {
        SCOPED_TRACE("request allocation " + std::to_string(n));
        FetchFaults faults;
        faults.failingAllocation = n;
        setFetchFaults(faults);
        click(window().下一页按钮);
        setFetchFaults({});
        ASSERT_EQ(rows(), 20);
        EXPECT_EQ(statusLine(), "采集失败：无法连接");
        EXPECT_NE(statusDetail().find("out of memory"), std::string::npos) << statusDetail();
        EXPECT_EQ(pageCounter, 0);
    }
    click(window().下一页按钮);
    EXPECT_EQ(rows(), 40);
}

TEST_F(CommandsTest, HiddenSearchButtonOnlyFetches) {
    serve(serveDemo);
    window().搜索按钮->click();
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{encodedKeyword});
    EXPECT_NE(pageSource.find("<tr class="), std::string::npos);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(pageBox(), "");
    EXPECT_EQ(statusLine(), "");
    EXPECT_EQ(pageCounter, 0);
}

TEST_F(CommandsTest, WindowPaintsButTakesNoInputWhileARequestRuns) {
    serve(serveSlowDemo);
    bool cursorWasBusy = false;
    QTimer::singleShot(500, &window(), [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        cursorWasBusy = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        click(window().下一页按钮);  // must not start a second command
        click(window().采集按钮);
    });
    click(window().采集按钮);
    QApplication::processEvents();
    EXPECT_TRUE(cursorWasBusy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(requestedPaths().size(), 1u);
    EXPECT_EQ(rows(), 20);
    EXPECT_EQ(pageCounter, 0);
}

// The enabled state of the window's commands, each change recorded in order.
class CommandStates : public QObject {
public:
    explicit CommandStates(MainWindow& window) : window_(window) {
        for (QPushButton* button : buttons()) button->installEventFilter(this);
        for (QAction* item : window_.右键菜单->actions())
            QObject::connect(item, &QAction::enabledChanged, this,
                             [this](bool enabled) { changes.push_back(enabled); });
    }
    bool allEnabled() const { return count(true) == total(); }
    bool allDisabled() const { return count(false) == total(); }

    std::vector<bool> changes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            changes.push_back(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    QList<QPushButton*> buttons() const {
        return window_.centralWidget()->findChildren<QPushButton*>();
    }
    int total() const { return int(buttons().size() + window_.右键菜单->actions().size()); }
    int count(bool enabled) const {
        int n = 0;
        for (const QPushButton* button : buttons()) n += button->isEnabled() == enabled;
        for (const QAction* item : window_.右键菜单->actions()) n += item->isEnabled() == enabled;
        return n;
    }

    MainWindow& window_;
};

// A request held open by the site: after a moment the buttons and menu items
// look unavailable, Escape still cancels, and when the command ends, however
// it ends, they are back, with the focus on the button that was pressed.
TEST_F(CommandsTest, CommandsLookUnavailableDuringALongerWait) {
    struct Case {
        const char* what;
        std::function<void()> end;
        std::string outcome;
    };
    const Case cases[] = {
        {"the site answers", [this] { releaseSilence(); }, "第 2 页没有结果"},
        {"Escape", [this] { QTest::keyClick(&window(), Qt::Key_Escape); }, "采集失败：已取消"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serveSilence();
        CommandStates states(window());
        bool disabledSeen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &window(), [&] {
            if (disabledSeen || !states.allDisabled()) return;
            disabledSeen = true;
            c.end();
        });
        watch.start(20);
        window().下一页按钮->setFocus();
        QTest::keyClick(window().下一页按钮, Qt::Key_Space);
        watch.stop();
        EXPECT_TRUE(disabledSeen);
        EXPECT_EQ(statusLine(), c.outcome);
        EXPECT_TRUE(states.allEnabled());
        EXPECT_EQ(window().focusWidget(), window().下一页按钮);
    }
}

// A collect over before the moment never changes how the commands look: no
// flicker. The machine may be too busy for a fast collect; only collects that
// were over in time are held to it, and every collect leaves them enabled.
TEST_F(CommandsTest, AFastCollectLeavesTheCommandsEnabledThroughout) {
    serve(serveDemo);
    click(window().采集按钮);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CommandStates states(window());
        const auto took = timeToClick(window().采集按钮);
        ASSERT_EQ(rows(), 20);
        if (took < commandsLookUnavailableAfter) {
            EXPECT_TRUE(states.changes.empty());
        }
        EXPECT_TRUE(states.allEnabled());
    }
}

// Closing cancels the request; the command still ends with the window (as a
// cancelled failure), and the window closes right after it.
TEST_F(CommandsTest, ClosingDuringARequestCancelsItAndCloses) {
    listTwoPages();
    serveSilence();
    QPointer<MainWindow> watched = &window();
    QTimer::singleShot(300, &window(), [&] { window().close(); });
    EXPECT_LT(timeToClick(window().下一页按钮), cancelledWithin);
    ASSERT_FALSE(watched.isNull()) << "the command still had the window when the request ended";
    expectTwoPagesKept();
    EXPECT_EQ(statusLine(), "采集失败：已取消");
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
