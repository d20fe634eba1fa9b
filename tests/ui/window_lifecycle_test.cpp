// Theme switching, and the message loop ending with the window and running the
// exit hooks.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <memory>

#include "tests/ui/window_fixture.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

namespace {

class WindowLifecycleTest : public WindowFixture {
protected:
    void SetUp() override { load(); }
};

QString styleName(const QWidget* widget) {
    // Lower-cased so the comparisons below do not depend on the letter case the style reports.
    return widget->style()->name().toLower();
}

// The test program starts in the "windows" style; the created event switched
// the theme on.
TEST_F(WindowLifecycleTest, ThemeLooksOneToThreeSwitchOnAndOthersOff) {
    EXPECT_EQ(styleName(window().采集按钮), "fusion");
    struct Case {
        int look;
        const char* style;
    };
    // Looks 1 to 3 expect fusion, and 0, 4 and -1 expect windows; the final 2-then-1 pair changes
    // the look while keeping fusion.
    const Case cases[] = {{0, "windows"},  {1, "fusion"}, {4, "windows"}, {3, "fusion"},
                          {-1, "windows"}, {2, "fusion"}, {1, "fusion"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        setTheme(c.look);
        EXPECT_EQ(styleName(window().采集按钮), c.style);
        EXPECT_EQ(styleName(window().搜索编辑框), c.style);
        // A button made after setTheme checks that new widgets also get the theme, not only ones
        // that already exist.
        const auto later = std::make_unique<QPushButton>();
        EXPECT_EQ(styleName(later.get()), c.style);
    }
}

TEST_F(WindowLifecycleTest, ClosingTheWindowEndsTheLoopAndRunsExitHooksOnce) {
    int hookRuns = 0;
    bool windowGoneForHook = false;
    // The QPointer turns null once the window is destroyed, so the hook can tell whether the
    // window is already gone when it runs.
    QPointer<MainWindow> loaded = &window();
    registerExitHook([&] {
        ++hookRuns;
        windowGoneForHook = loaded.isNull();
    });
    // A zero-delay timer fires only after the loop starts, so the close happens inside
    // runMessageLoop.
    QTimer::singleShot(0, &window(), [&] { window().close(); });
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_TRUE(windowGoneForHook);
    EXPECT_TRUE(loaded.isNull());
}

}  // namespace
