// Each event of the window runs the handler that the definition binds to it,
// and nothing else does; no event can be bound to an empty routine.
#include <QAction>
#include <QEventLoop>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/ui/window_fixture.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

namespace {

// Leaving a member out of WindowHandlers does not compile: a handler has no
// default, so an omitted member of a designated initializer list has nothing
// to be made from (a command's member fails naming the command, which
// unbound_command_check.py checks).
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

// The message of what `bind` threw, or "nothing thrown".
std::string thrownBy(const std::function<void()>& bind) {
    try {
        bind();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "nothing thrown";
}

// A line's key must fit its places, and its name the control or item it
// makes; what is wrong is found when the table is compiled.
TEST(WindowCommandsTest, ALinesKeyNameAndPlacesMustFitTogether) {
    using namespace commandPlace;
    struct Case {
        CommandPlace line;
        std::string_view fault;
    };
    static constexpr Case cases[] = {
        {{"onCopy", "复制", menuItem | listKey, "Ctrl+C"}, ""},
        {{"onKey", "", windowKey, "Ctrl+,"}, ""},
        {{"onMenuKey", "", listMenuKey, ""}, ""},
        {{"onKey", "", listRightClick, "Ctrl+E"}, "a key without a key place"},
        {{"onKey", "按钮1", button, "Ctrl+E"}, "a key without a key place"},
        {{"onKey", "", listKey, ""}, "a key place without a key"},
        {{"onKey", "复制", menuItem | windowKey, ""}, "a key place without a key"},
        {{"onNothing", "", 0, ""}, "no place, or a place the window lacks"},
        {{"onBeyond", "", all + 1, ""}, "no place, or a place the window lacks"},
        {{"onBoth", "按钮1", button | menuItem, ""}, "a button and a menu item at once"},
        {{"onUnnamed", "", button, ""}, "a button or menu item without a name"},
        {{"onNamed", "按钮1", listEnter, ""}, "a name without a button or menu item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.command);
        EXPECT_EQ(commandLineFault(c.line), c.fault);
    }
    static_assert(commandLineFault(cases[3].line) == "a key without a key place");
    static_assert(std::ranges::all_of(windowCommandPlaces, [](const CommandPlace& line) {
        return commandLineFault(line).empty();
    }));
}

// The real table with `extra` lines after it, all bound to the collect
// handler; and the same lines as the window makes them.
std::vector<WindowCommand> commandsWith(const std::vector<CommandPlace>& extra) {
    std::vector<WindowCommand> commands(windowCommands().begin(), windowCommands().end());
    for (const CommandPlace& line : extra)
        commands.push_back({&WindowHandlers::onCollectClicked, line});
    return commands;
}

std::vector<CommandPlace> placesOf(const std::vector<WindowCommand>& commands) {
    std::vector<CommandPlace> places;
    for (const WindowCommand& command : commands) places.push_back(command.line);
    return places;
}

// A window whose controls and commands disagree does not start: a button
// without a command, a command whose button is missing, a faulty line, or a
// command the window has and no handler is bound to, is named before any
// event is bound.
TEST(WindowCommandsTest, AControlWithoutACommandOrACommandWithoutAControlFailsTheStart) {
    using namespace commandPlace;
    struct Case {
        const char* what;
        std::vector<CommandPlace> windowLines;  // the window's lines after the table's
        std::vector<CommandPlace> boundLines;   // the bound lines after the table's
        const char* extraButton;                // a push button added to the window, or null
        std::string wantMessage;
    };
    const CommandPlace exportKey{"onExport", "", listKey, "Ctrl+E"};
    const Case cases[] = {
        {"a button no command names",
         {},
         {},
         "导出按钮",
         "the window's button 导出按钮 has no command"},
        {"a command naming a missing button",
         {{"onExport", "没有的按钮", button, ""}},
         {},
         nullptr,
         "the window command onExport: the window has no button 没有的按钮"},
        {"a key place without a key",
         {{"onExport", "", listKey, ""}},
         {},
         nullptr,
         "the window command onExport: a key place without a key"},
        {"a key no place takes",
         {{"onExport", "", listEnter, "Ctrl+E"}},
         {},
         nullptr,
         "the window command onExport: a key without a key place"},
        {"a command of the window bound to no handler",
         {exportKey},
         {},
         nullptr,
         "the window command onExport is bound to no handler"},
        {"a handler bound to a command the window lacks",
         {},
         {exportKey},
         nullptr,
         "the window command onExport is not the window's command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int collects = 0;
        std::vector<CommandPlace> windowLines = placesOf(commandsWith({}));
        windowLines.insert(windowLines.end(), c.windowLines.begin(), c.windowLines.end());
        const std::string message = thrownBy([&] {
            MainWindow window(nullptr, windowLines);
            if (c.extraButton)
                (new QPushButton(window.centralWidget()))
                    ->setObjectName(QString::fromUtf8(c.extraButton));
            WindowHandlers handlers = inertHandlers();
            handlers.onCollectClicked = [&collects] { ++collects; };
            try {
                connectEvents(window, handlers, commandsWith(c.boundLines));
            } catch (...) {
                // Nothing was bound: the collect button does nothing.
                window.采集按钮->click();
                throw;
            }
        });
        EXPECT_EQ(message, c.wantMessage);
        EXPECT_EQ(collects, 0);
    }
    // The window as it is starts.
    MainWindow window;
    EXPECT_EQ(thrownBy([&] { connectEvents(window, inertHandlers()); }), "nothing thrown");
}

// A line's keys reach its handler from the places it names, and only there:
// a list key in the list, a window key anywhere in the window.
TEST(WindowCommandsTest, AKeyOfATableLineReachesItsHandler) {
    using namespace commandPlace;
    const std::vector<WindowCommand> commands = commandsWith({
        {"onListKey", "", listKey, "Ctrl+Shift+E; F7"},
        {"onWindowKey", "", windowKey, "Ctrl+Shift+W"},
    });
    const std::vector<CommandPlace> lines = placesOf(commands);
    struct Case {
        const char* what;
        std::function<QWidget*(MainWindow&)> where;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int collects;
    };
    const auto list = [](MainWindow& w) -> QWidget* { return w.超级列表框1; };
    const auto keywordBox = [](MainWindow& w) -> QWidget* { return w.搜索编辑框; };
    const Case cases[] = {
        {"a list key in the list", list, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {"its second key in the list", list, Qt::Key_F7, Qt::NoModifier, 1},
        {"a list key in the keyword box", keywordBox, Qt::Key_F7, Qt::NoModifier, 0},
        {"the key without Shift", list, Qt::Key_E, Qt::ControlModifier, 0},
        {"a window key in the keyword box", keywordBox, Qt::Key_W,
         Qt::ControlModifier | Qt::ShiftModifier, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindow window(nullptr, lines);
        int collects = 0;
        WindowHandlers handlers = inertHandlers();
        handlers.onCollectClicked = [&collects] { ++collects; };
        connectEvents(window, handlers, commands);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(c.where(window), c.key, c.modifiers);
        EXPECT_EQ(collects, c.collects);
    }
}

// The list's copy key is spelled out in the table: every sequence of it is a
// key, and every key the toolkit counts as Copy is among them.
TEST(WindowCommandsTest, TheListsCopyKeyIsEveryCopyKeyOfTheToolkit) {
    const CommandPlace& copy =
        windowCommandPlaces[static_cast<std::size_t>(WindowCommandId::onCopyLinkMenuSelected)];
    const QList<QKeySequence> keys =
        QKeySequence::listFromString(QString::fromUtf8(copy.key), QKeySequence::PortableText);
    for (const QKeySequence& key : keys) EXPECT_EQ(key.count(), 1) << key.toString().toStdString();
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Copy))
        EXPECT_TRUE(keys.contains(key)) << key.toString().toStdString();
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_C)));
}

// The menu's items are the table's, found by their command.
TEST(WindowCommandsTest, MenuItemsAreFoundByTheirCommand) {
    const MainWindow window;
    EXPECT_EQ(window.迅雷下载, window.commandAction(WindowCommandId::onDownloadMenuSelected));
    EXPECT_EQ(window.复制下载地址, window.commandAction(WindowCommandId::onCopyLinkMenuSelected));
    EXPECT_EQ(window.右键菜单->actions(), (QList<QAction*>{window.迅雷下载, window.复制下载地址}));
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
            .onSiteKeyPressed = [this] { record("onSiteKeyPressed"); },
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
        [](MainWindow& w) { QTest::keyClick(w.超级列表框1, Qt::Key_C, Qt::ControlModifier); },
        [](MainWindow& w) { QTest::keyClick(w.超级列表框1, Qt::Key_Return); },
        [](MainWindow& w) { QTest::keyClick(w.采集按钮, Qt::Key_Return); },
        [](MainWindow& w) { QTest::keyClick(w.搜索编辑框, Qt::Key_Comma, Qt::ControlModifier); },
        [](MainWindow& w) { setAddress(w.超文本浏览框1, "magnet:?xt=urn:btih:abc"); },
    };
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    {
        const SearchCommandScope running(window());
        for (const auto& route : routes) route(window());
        EXPECT_TRUE(calls.empty());
    }
    // Each route runs its handler once, some routes sharing a handler.
    for (const auto& route : routes) route(window());
    int handled = 0;
    for (const auto& [handler, count] : calls) handled += count;
    EXPECT_EQ(handled, static_cast<int>(std::size(routes)));
    EXPECT_EQ(calls.size(), 11u);
}

// A hold that lasts past the moment disables the window's buttons and menu
// items; they come back when the outermost hold ends, with the focus where it
// was, and a control disabled before the hold stays disabled.
TEST_F(WindowEventsTest, AHeldWindowsCommandsLookUnavailableAfterAMoment) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().按钮2->setEnabled(false);
    window().采集按钮->setFocus();
    const QList<QPushButton*> buttons = window().centralWidget()->findChildren<QPushButton*>();
    const QList<QAction*> items = window().右键菜单->actions();
    ASSERT_FALSE(items.isEmpty());
    const auto enabledCount = [&] {
        int n = 0;
        for (const QPushButton* button : buttons) n += button->isEnabled();
        for (const QAction* item : items) n += item->isEnabled();
        return n;
    };
    const int enabledBefore = enabledCount();
    ASSERT_EQ(enabledBefore, buttons.size() - 1 + items.size());
    {
        const SearchCommandScope outer(window());
        {
            const SearchCommandScope inner(window());
            QTRY_COMPARE_WITH_TIMEOUT(enabledCount(), 0, 30'000);
        }
        EXPECT_EQ(enabledCount(), 0) << "the outer hold still runs";
        EXPECT_NE(window().focusWidget(), window().采集按钮);
    }
    EXPECT_EQ(enabledCount(), enabledBefore);
    EXPECT_FALSE(window().按钮2->isEnabled());
    EXPECT_EQ(window().focusWidget(), window().采集按钮);
}

// A search command holds only its own window: the handlers of another window
// still run, whichever of the two is held.
TEST(SearchCommandScopeTest, HoldsOnlyItsOwnWindow) {
    MainWindow first;
    MainWindow second;
    std::map<std::string, int> calls;
    const auto recordingAs = [&calls](const std::string& name) {
        WindowHandlers handlers = inertHandlers();
        handlers.onCollectClicked = [&calls, name] { ++calls[name + " collect"]; };
        handlers.onBrowserNavigate = [&calls, name](const std::string&) {
            ++calls[name + " navigate"];
        };
        return handlers;
    };
    connectEvents(first, recordingAs("first"));
    connectEvents(second, recordingAs("second"));

    using Calls = std::map<std::string, int>;
    const Calls firstRuns{{"first collect", 1}, {"first navigate", 1}};
    const Calls secondRuns{{"second collect", 1}, {"second navigate", 1}};
    Calls bothRun = firstRuns;
    bothRun.insert(secondRuns.begin(), secondRuns.end());
    struct Case {
        const char* what;
        std::vector<MainWindow*> held;
        Calls want;
    };
    const Case cases[] = {
        {"first held", {&first}, secondRuns},
        {"second held", {&second}, firstRuns},
        {"first held twice", {&first, &first}, secondRuns},
        {"both held", {&first, &second}, {}},
        // Last, so it also shows that every hold above has ended.
        {"none held", {}, bothRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        std::list<SearchCommandScope> running;
        for (MainWindow* held : c.held) running.emplace_back(*held);
        for (MainWindow* window : {&first, &second}) {
            window->采集按钮->click();
            setAddress(window->超文本浏览框1, "magnet:?xt=urn:btih:abc");
        }
        EXPECT_EQ(calls, c.want);
    }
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

TEST_F(WindowEventsTest, LeftClicksAndTypingRunNoHandler) {
    fillLinks(window().超级列表框1, {"a"});
    clickRow(window().超级列表框1, 0, Qt::LeftButton);
    QTest::keyClicks(window().搜索编辑框, "abc");
    QTest::keyClicks(window().页数编辑框, "7");
    QTest::keyClick(window().超级列表框1, Qt::Key_C);
    QTest::keyClick(window().超级列表框1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(calls.empty());
}

// The list's keys and its double click do what the row menu's items do, on
// the row they select; a double click below the rows does nothing.
TEST_F(WindowEventsTest, ListKeysAndDoubleClickRunTheRowMenusHandlers) {
    struct Case {
        const char* what;
        std::function<void(ResultList*)> act;
        const char* handler;  // nullptr: none runs
    };
    const auto doubleClickAt = [](ResultList* list, QPoint at) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    const Case cases[] = {
        {"Ctrl+C", [](ResultList* l) { QTest::keyClick(l, Qt::Key_C, Qt::ControlModifier); },
         "onCopyLinkMenuSelected"},
        {"Return", [](ResultList* l) { QTest::keyClick(l, Qt::Key_Return); },
         "onDownloadMenuSelected"},
        {"Enter on the keypad",
         [](ResultList* l) { QTest::keyClick(l, Qt::Key_Enter, Qt::KeypadModifier); },
         "onDownloadMenuSelected"},
        {"double click on a row",
         [&](ResultList* l) { doubleClickAt(l, l->visualRect(l->model()->index(1, 4)).center()); },
         "onDownloadMenuSelected"},
        {"double click below the rows",
         [&](ResultList* l) {
             doubleClickAt(l, {100, l->viewport()->height() - 5});
         },
         nullptr},
    };
    ResultList* list = window().超级列表框1;
    fillLinks(list, {"a", "b", "c"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->selectRow(0);
        calls.clear();
        c.act(list);
        std::map<std::string, int> expected;
        if (c.handler) expected[c.handler] = 1;
        EXPECT_EQ(calls, expected);
    }
    // The double click on the second row selected it before handing it on.
    list->selectRow(0);
    doubleClickAt(list, list->visualRect(list->model()->index(1, 4)).center());
    EXPECT_EQ(currentRow(list), 1);
}

// Enter presses a focused button as Space does; the buttons are still no
// default buttons, so Enter elsewhere presses none of them.
TEST_F(WindowEventsTest, EnterOnAFocusedButtonPressesIt) {
    struct Case {
        QPushButton* MainWindow::*button;
        const char* handler;
    };
    const Case cases[] = {
        {&MainWindow::采集按钮, "onCollectClicked"},
        {&MainWindow::下一页按钮, "onNextPageClicked"},
        {&MainWindow::按钮1, "onSupportButton1Clicked"},
        {&MainWindow::按钮2, "onSupportButton2Clicked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        QPushButton* button = window().*c.button;
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
              std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}},
              std::pair{Qt::Key_Space, Qt::KeyboardModifiers{}}}) {
            calls.clear();
            QTest::keyClick(button, key, modifiers);
            EXPECT_EQ(calls, (std::map<std::string, int>{{c.handler, 1}})) << key;
        }
        calls.clear();
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(calls.empty());
    }
    calls.clear();
    QTest::keyClick(window().页数编辑框, Qt::Key_Return);
    EXPECT_TRUE(calls.empty());
}

// Ctrl+, opens the site dialog from anywhere in the window.
TEST_F(WindowEventsTest, CtrlCommaRaisesTheSiteKeyEvent) {
    // A key of the window reaches it while it is the active window.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    for (QWidget* focus : std::initializer_list<QWidget*>{window().搜索编辑框, window().超级列表框1,
                                                          window().采集按钮}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        calls.clear();
        QTest::keyClick(focus, Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_EQ(calls, (std::map<std::string, int>{{"onSiteKeyPressed", 1}}));
    }
}

TEST_F(WindowEventsTest, SettingTheAddressNavigatesAtOnce) {
    setAddress(window().超文本浏览框1, "magnet:?xt=urn:btih:abc");
    EXPECT_EQ(calls["onBrowserNavigate"], 1);
    EXPECT_EQ(asProgramText(navigatedTo), asProgramText("magnet:?xt=urn:btih:abc"));
    setAddress(window().超文本浏览框1, "");
    EXPECT_EQ(calls["onBrowserNavigate"], 2);
    EXPECT_EQ(asProgramText(navigatedTo), asProgramText(""));
}

}  // namespace
