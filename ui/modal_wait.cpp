#include "ui/modal_wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <system_error>
#include <thread>

#include "ui/main_window.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

namespace {

// How often the wait looks at `done` when no thread can watch it for the wait.
constexpr int donePollMs = 1;

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

bool isEscapePress(const QEvent* event) {
    return event->type() == QEvent::KeyPress &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// Swallows user input while the work runs, but for Escape, which cancels it.
// A request to close the window cancels it too; the close itself is held back
// and carried out once the command has finished with the window.
class InputBlocker : public QObject {
public:
    InputBlocker(QWidget* window, const std::function<void()>& cancel)
        : window_(window), cancel_(cancel) {
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

    bool closeRequested() const { return closeRequested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == window_) {
            closeRequested_ = true;
            cancel_();
            event->ignore();
            return true;
        }
        if (isEscapePress(event)) cancel_();
        return isUserInput(event->type());
    }

private:
    QPointer<QWidget> window_;
    const std::function<void()>& cancel_;  // outlived by the wait that made it
    bool closeRequested_ = false;
};

// Ends `loop` once `done` is true. Every command waits twice (the request,
// then the row search), and most of either is over in far less than a
// timer's step, so a thread sleeps on `done` and wakes the window thread the
// moment the work notifies it; the loop looks at `done` whenever it is about
// to sleep. The thread hands the window nothing but the wake-up. Should no
// thread start, a short precise timer wakes the loop instead.
class DoneWatch {
public:
    DoneWatch(const std::atomic<bool>& done, QEventLoop& loop) {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop,
                         [&loop, &done] {
                             if (done.load()) loop.quit();
                         });
        try {
            watcher_ = std::jthread([&done, dispatcher] {
                done.wait(false);
                dispatcher->wakeUp();
            });
        } catch (const std::system_error&) {
            // Each step wakes the loop, which then looks as above.
            poll_.setTimerType(Qt::PreciseTimer);
            poll_.start(donePollMs);
        }
    }
    DoneWatch(const DoneWatch&) = delete;
    DoneWatch& operator=(const DoneWatch&) = delete;

private:
    QTimer poll_;
    std::jthread watcher_;
};

}  // namespace

void waitWhilePainting(const std::atomic<bool>& done, const std::function<void()>& cancel) {
    QPointer<MainWindow> window = &mainWindow();
    InputBlocker blocker(window, cancel);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    {
        const DoneWatch watch(done, loop);
        if (!done.load()) loop.exec();
    }
    QApplication::restoreOverrideCursor();
    // The command still fills the window after the request; close afterwards.
    if (blocker.closeRequested() && window) {
        QTimer::singleShot(0, window, &QWidget::close);
    }
}
