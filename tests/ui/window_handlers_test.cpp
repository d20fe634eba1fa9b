// Each event of the window runs the handler that the definition binds to it,
// and nothing else does; no event can be bound to an empty routine.
#include <QAction>
#include <QEventLoop>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "tests/ui/window_fixture.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"

namespace {

// Leaving a member out of WindowHandlers does not compile: a handler has no
// default, so an omitted member of a designated initializer list has nothing
// to be made from.
static_assert(!std::is_default_constructible_v<Handler<void()>>);
static_assert(!std::is_default_constructible_v<Handler<void(const std::string&)>>);
static_assert(!std::is_default_constructible_v<WindowHandlers>);
// A null pointer constant is no routine either.
static_assert(!std::is_constructible_v<Handler<void()>, std::nullptr_t>);

// An empty routine is refused where it is bound, also when it replaces a
// handler already there, which then keeps its routine.
TEST(WindowHandlersTest, AnEmptyRoutineIsRefused) {
    void (*const noFunction)() = nullptr;
    const std::function<void()> emptyFunction;
    const std::function<void(const std::string&)> emptyNavigate;
    int collects = 0;
    WindowHandlers handlers = inertHandlers();
    handlers.onCollectClicked = [&collects] { ++collects; };

    struct Case {
        const char* what;
        std::function<void()> bind;
    };
    const Case cases[] = {
        {"null function pointer", [&] { Handler<void()>{noFunction}; }},
        {"empty std::function", [&] { Handler<void()>{emptyFunction}; }},
        {"empty navigate hook", [&] { Handler<void(const std::string&)>{emptyNavigate}; }},
        {"null pointer over a bound handler", [&] { handlers.onCollectClicked = noFunction; }},
        {"empty function over a bound handler", [&] { handlers.onCollectClicked = emptyFunction; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.bind(), std::invalid_argument);
    }
    handlers.onCollectClicked();
    EXPECT_EQ(collects, 1);
}

class WindowEventsTest : public WindowFixture {
protected:
    void SetUp() override {
        load({
            .onWindowCreated = [this] { record("onWindowCreated"); },
            .onCollectClicked = [this] { record("onCollectClicked"); },
            .onNextPageClicked = [this] { record("onNextPageClicked"); },
            .onSearchClicked = [this] { record("onSearchClicked"); },
            .onSupportButton1Clicked = [this] { record("onSupportButton1Clicked"); },
            .onSupportButton2Clicked = [this] { record("onSupportButton2Clicked"); },
            .onResultListRightClick =
                [this] {
                    record("onResultListRightClick");
                    rowAtRightClick = currentRow(window().超级列表框1);
                },
            .onResultListMenuKey = [this] { record("onResultListMenuKey"); },
            .onDownloadMenuSelected = [this] { record("onDownloadMenuSelected"); },
            .onCopyLinkMenuSelected = [this] { record("onCopyLinkMenuSelected"); },
            .onBrowserNavigate =
                [this](const std::string& address) {
                    record("onBrowserNavigate");
                    navigatedTo = address;
                },
        });
        calls.clear();
    }

    void record(const std::string& handler) { ++calls[handler]; }

    std::map<std::string, int> calls;
    int rowAtRightClick = -2;
    std::string navigatedTo;
};

TEST_F(WindowEventsTest, CreatedEventIsRaisedOnceWhenTheControlsExist) {
    int created = 0;
    bool listExisted = false;
    WindowHandlers handlers = inertHandlers();
    handlers.onWindowCreated = [&] {
        ++created;
        listExisted = mainWindow().超级列表框1 != nullptr && mainWindow().isVisible();
    };
    load(handlers);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(listExisted);
}

TEST_F(WindowEventsTest, ButtonsAndMenuItemsRunTheirOwnHandler) {
    struct Case {
        const char* handler;
        std::function<void(MainWindow&)> act;
    };
    const Case cases[] = {
        {"onCollectClicked", [](MainWindow& w) { QTest::mouseClick(w.采集按钮, Qt::LeftButton); }},
        {"onNextPageClicked",
         [](MainWindow& w) { QTest::mouseClick(w.下一页按钮, Qt::LeftButton); }},
        {"onSupportButton1Clicked",
         [](MainWindow& w) { QTest::mouseClick(w.按钮1, Qt::LeftButton); }},
        {"onSupportButton2Clicked",
         [](MainWindow& w) { QTest::mouseClick(w.按钮2, Qt::LeftButton); }},
        // Hidden, so it cannot be clicked with the mouse; its handler still works.
        {"onSearchClicked", [](MainWindow& w) { w.搜索按钮->click(); }},
        {"onDownloadMenuSelected", [](MainWindow& w) { w.迅雷下载->trigger(); }},
        {"onCopyLinkMenuSelected", [](MainWindow& w) { w.复制下载地址->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        calls.clear();
        c.act(window());
        EXPECT_EQ(calls, (std::map<std::string, int>{{c.handler, 1}}));
    }
}

// While a search command runs, no event runs its handler, by any route; the
// handlers run again once it has ended.
TEST_F(WindowEventsTest, NoHandlerRunsWhileASearchCommandRuns) {
    fillLinks(window().超级列表框1, {"a"});
    const std::function<void(MainWindow&)> routes[] = {
        [](MainWindow& w) { QTest::mouseClick(w.采集按钮, Qt::LeftButton); },
        [](MainWindow& w) { w.下一页按钮->click(); },
        [](MainWindow& w) { w.搜索按钮->click(); },
        [](MainWindow& w) { w.按钮1->click(); },
        [](MainWindow& w) { w.按钮2->click(); },
        [](MainWindow& w) { w.迅雷下载->trigger(); },
        [](MainWindow& w) { w.复制下载地址->trigger(); },
        [](MainWindow& w) { clickRow(w.超级列表框1, 0, Qt::RightButton); },
        [](MainWindow& w) { QTest::keyClick(w.超级列表框1, Qt::Key_Menu); },
        [](MainWindow& w) { setAddress(w.超文本浏览框1, "magnet:?xt=urn:btih:abc"); },
    };
    {
        const SearchCommandScope running;
        for (const auto& route : routes) route(window());
        EXPECT_TRUE(calls.empty());
    }
    for (const auto& route : routes) route(window());
    EXPECT_EQ(calls.size(), std::size(routes));
}

// The guard belongs to a search command, not to any handler: a handler that
// waits in a loop of its own (as the right-click popup does) still lets the
// chosen item's handler run inside it.
TEST_F(WindowEventsTest, AHandlerRunsInsideAnotherHandlersLoop) {
    WindowHandlers handlers = inertHandlers();
    bool copied = false;
    handlers.onCopyLinkMenuSelected = [&copied] { copied = true; };
    handlers.onResultListRightClick = [] {
        QEventLoop popupLoop;
        QTimer::singleShot(0, &popupLoop, [&popupLoop] {
            mainWindow().复制下载地址->trigger();
            popupLoop.quit();
        });
        popupLoop.exec();
    };
    load(handlers);
    fillLinks(window().超级列表框1, {"a"});
    clickRow(window().超级列表框1, 0, Qt::RightButton);
    EXPECT_TRUE(copied);
}

TEST_F(WindowEventsTest, RightClickOnARowRaisesTheEventAfterSelectingIt) {
    fillLinks(window().超级列表框1, {"a", "b", "c"});
    clickRow(window().超级列表框1, 2, Qt::RightButton);
    EXPECT_EQ(calls, (std::map<std::string, int>{{"onResultListRightClick", 1}}));
    EXPECT_EQ(rowAtRightClick, 2);
}

TEST_F(WindowEventsTest, RightClickBelowTheRowsRaisesTheEventToo) {
    ResultList* list = window().超级列表框1;
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, {100, list->viewport()->height() - 5});
    EXPECT_EQ(calls["onResultListRightClick"], 1);
    EXPECT_EQ(rowAtRightClick, -1);
}

// The keyboard's ways to ask for the row menu, and keys that are not one.
TEST_F(WindowEventsTest, MenuKeyAndShiftF10InTheListRaiseTheMenuKeyEvent) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int raised;
    };
    const Case cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, 1},
        {Qt::Key_F10, Qt::ShiftModifier, 1},
        {Qt::Key_F10, Qt::NoModifier, 0},
        {Qt::Key_F10, Qt::ControlModifier, 0},
        {Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 0},
    };
    ResultList* list = window().超级列表框1;
    fillLinks(list, {"a", "b"});
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        calls.clear();
        QTest::keyClick(list, c.key, c.modifiers);
        std::map<std::string, int> expected;
        if (c.raised) expected["onResultListMenuKey"] = c.raised;
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(WindowEventsTest, LeftClicksDoubleClicksAndTypingRunNoHandler) {
    fillLinks(window().超级列表框1, {"a"});
    clickRow(window().超级列表框1, 0, Qt::LeftButton);
    QTest::mouseDClick(
        window().超级列表框1->viewport(), Qt::LeftButton, {},
        window().超级列表框1->visualRect(window().超级列表框1->model()->index(0, 1)).center());
    QTest::keyClicks(window().搜索编辑框, "abc");
    QTest::keyClicks(window().页数编辑框, "7");
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowEventsTest, SettingTheAddressNavigatesAtOnce) {
    setAddress(window().超文本浏览框1, "magnet:?xt=urn:btih:abc");
    EXPECT_EQ(calls["onBrowserNavigate"], 1);
    EXPECT_EQ(navigatedTo, "magnet:?xt=urn:btih:abc");
    setAddress(window().超文本浏览框1, "");
    EXPECT_EQ(calls["onBrowserNavigate"], 2);
    EXPECT_EQ(navigatedTo, "");
}

}  // namespace
