// The window on screens too small for it at the scale factor it starts with:
// each case is the window in a process of its own, on an offscreen screen of
// a laptop's or a desktop's size.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>

#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/offscreen_screen.h"

namespace {

const QSize clientSize(1030, 505);

struct Fit {
    QRect available;
    QRect frame;
    QSize window;
    QSize client;
    QSize reach;
    bool horizontalBar = false;
    bool verticalBar = false;
    std::map<std::string, QRect> controls;
};

Fit readFit(const std::string& output) {
    Fit fit;
    std::istringstream lines(output);
    std::string what;
    while (lines >> what) {
        int x = 0, y = 0, w = 0, h = 0;
        if (what == "available" && lines >> x >> y >> w >> h) fit.available = {x, y, w, h};
        if (what == "frame" && lines >> x >> y >> w >> h) fit.frame = {x, y, w, h};
        if (what == "window" && lines >> w >> h) fit.window = {w, h};
        if (what == "client" && lines >> w >> h) fit.client = {w, h};
        if (what == "reach" && lines >> w >> h) fit.reach = {w, h};
        if (what == "scrollbars" && lines >> w >> h) {
            fit.horizontalBar = w != 0;
            fit.verticalBar = h != 0;
        }
        std::string name;
        if (what == "control" && lines >> name >> x >> y >> w >> h)
            fit.controls[name] = {x, y, w, h};
    }
    return fit;
}

// The window at `scale` on a screen of `screen` pixels.
Fit fitOf(const char* scale, QSize screen) {
    const OffscreenScreen offscreen(screen);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), offscreen.platform());
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(VANTREL_WINDOW_FIT_PROBE), QStringList{});
    // A bound for a stuck probe, far above what a loaded machine takes.
    const bool finished = probe.waitForFinished(60'000);
    EXPECT_TRUE(finished && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        << probe.readAllStandardError().toStdString();
    return readFit(probe.readAllStandardOutput().toStdString());
}

// Where the window fits at its scale, it is as defined: the whole client area,
// no scroll bar. Where it does not, it lies whole within the screen's room,
// title bar included, and scrolling reaches every pixel of its client area.
// The controls never move within the client area.
TEST(WindowFitTest, WindowLiesWithinTheScreenAtEveryScale) {
    struct Case {
        const char* scale;
        QSize screen;
        bool fits;
    };
    const Case cases[] = {
        {"1", {1366, 768}, true},  {"1.5", {1366, 768}, false}, {"2", {1366, 768}, false},
        {"1", {1920, 1080}, true}, {"1.5", {1920, 1080}, true}, {"2", {1920, 1080}, false},
    };
    const Fit defined = fitOf("1", {1920, 1080});
    ASSERT_EQ(defined.controls.size(), 15u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " on " << c.screen.width() << "x"
                                        << c.screen.height());
        const Fit fit = fitOf(c.scale, c.screen);
        ASSERT_TRUE(fit.available.isValid());
        EXPECT_TRUE(fit.available.contains(fit.frame))
            << "frame " << fit.frame.x() << "," << fit.frame.y() << " " << fit.frame.width() << "x"
            << fit.frame.height();
        EXPECT_EQ(fit.reach, clientSize);
        EXPECT_EQ(fit.controls, defined.controls);
        if (c.fits) {
            EXPECT_EQ(fit.client, clientSize);
            EXPECT_FALSE(fit.horizontalBar);
            EXPECT_FALSE(fit.verticalBar);
            EXPECT_EQ(fit.window, defined.window);
        } else {
            EXPECT_TRUE(fit.horizontalBar || fit.verticalBar);
        }
    }
}

}  // namespace
