#include "ui/window_life.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <utility>
#include <vector>

#include "ui/main_window.h"
#include "ui/program_text.h"
#include "ui/toolkit.h"
#include "ui/window_handlers.h"

namespace {

// Centred on the screen, and whole within the room the desktop leaves (panels
// aside), title bar included: sized down to that room where it is too large.
void placeOnScreen(MainWindow& window) {
    window.winId();  // a native window knows its frame, so the outer size is measured
    window.fitScreen();
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    window.move(screen.x() + (screen.width() - outer.width()) / 2,
                screen.y() + (screen.height() - outer.height()) / 2);
    window.keepOnScreen();
}

// The window's life: the window loaded and the hooks to run once the message
// loop has ended.
class WindowLife {
public:
    MainWindow& load(const WindowHandlers& handlers) {
        // Cleared first: a window that fails to be made leaves none behind.
        delete std::exchange(window_, nullptr);
        window_ = new MainWindow;
        // Closing the window destroys it and its controls, which ends the message loop.
        window_->setAttribute(Qt::WA_DeleteOnClose);
        connectEvents(*window_, handlers);
        placeOnScreen(*window_);
        window_->show();
        handlers.onWindowCreated();
        return *window_;
    }

    MainWindow& window() const {
        if (!window_) qFatal("mainWindow() used while no window is loaded");
        return *window_;
    }

    int runMessageLoop() {
        const int exitCode = QApplication::exec();
        auto hooks = std::exchange(exitHooks_, {});
        for (const auto& hook : hooks) hook();
        return exitCode;
    }

    void registerExitHook(std::function<void()> routine) {
        exitHooks_.push_back(std::move(routine));
    }

private:
    QPointer<MainWindow> window_;  // null once the window has closed
    std::vector<std::function<void()>> exitHooks_;
};

// The program has one window, so one life; the functions below are its
// interface to the other folders.
WindowLife& windowLife() {
    static WindowLife life;
    return life;
}

}  // namespace

MainWindow& loadWindow(const WindowHandlers& handlers) {
    return windowLife().load(handlers);
}

MainWindow& mainWindow() {
    return windowLife().window();
}

int runMessageLoop() {
    return windowLife().runMessageLoop();
}

void registerExitHook(std::function<void()> routine) {
    windowLife().registerExitHook(std::move(routine));
}

void onWindowCreated() {
    setTheme(1);
    setText(mainWindow().搜索编辑框, programText(u8"老炮儿"));
}
