// Loads the window on the platform and at the scale factor its environment
// gives (QT_QPA_PLATFORM, QT_SCALE_FACTOR), once the theme switch after its
// start has settled, and prints what the window fit test measures, one item
// a line, in logical pixels:
//
//   available X Y W H      the screen's room for windows
//   frame X Y W H          the window with its title bar and borders
//   window W H             the window without its title bar and borders
//   client W H             the client frame, as shown
//   reach W H              the client area its scrolling reaches
//   scrollbars H V         1 or 0: whether each scroll bar shows
//   control NAME X Y W H   each control of the client area
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

#include "tests/desktop_session.h"
#include "tests/ui/window_fixture.h"
#include "ui/window_life.h"

namespace {

void printRect(const char* what, const QRect& r) {
    std::printf("%s %d %d %d %d\n", what, r.x(), r.y(), r.width(), r.height());
}

void printWindow(const MainWindow& window) {
    printRect("available", window.screen()->availableGeometry());
    printRect("frame", window.frameGeometry());
    std::printf("window %d %d\n", window.width(), window.height());
    const auto* frame = static_cast<const QScrollArea*>(window.centralWidget());
    std::printf("client %d %d\n", frame->width(), frame->height());
    const QSize seen = frame->viewport()->size();
    std::printf("reach %d %d\n", seen.width() + frame->horizontalScrollBar()->maximum(),
                seen.height() + frame->verticalScrollBar()->maximum());
    std::printf("scrollbars %d %d\n", int(frame->horizontalScrollBar()->isVisible()),
                int(frame->verticalScrollBar()->isVisible()));
    for (const QWidget* control :
         window.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = control->geometry();
        std::printf("control %s %d %d %d %d\n", control->objectName().toUtf8().constData(), r.x(),
                    r.y(), r.width(), r.height());
    }
}

}  // namespace

int main(int argc, char** argv) {
    leaveTheDesktopSession();
    QApplication app(argc, argv);
    MainWindow& window = loadWindow(inertHandlers());
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    // The window fits itself again once the theme switch reached its menu bar.
    QCoreApplication::processEvents();
    printWindow(window);
    return 0;
}
