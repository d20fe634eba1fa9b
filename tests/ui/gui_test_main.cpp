// Runs GoogleTest inside a QApplication on Qt's offscreen platform, with one
// screen of a common desktop's size: the platform's own default screen is
// smaller than the window, which then scrolls its client area.
#include <QApplication>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/desktop_session.h"
#include "tests/ui/offscreen_screen.h"

int main(int argc, char** argv) {
    leaveTheDesktopSession();
    const OffscreenScreen screen(QSize(1920, 1080));
    qputenv("QT_QPA_PLATFORM", screen.platform().toUtf8());
    // A proxy of the machine must not decide what a test sees.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        unsetenv(name);
    QApplication app(argc, argv);
    // Stand in for a desktop whose own style is not the themed one, so that
    // switching the theme on and off can be seen.
    QApplication::setStyle(QStringLiteral("Windows"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
