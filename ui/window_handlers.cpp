/*
 * Pairs each command line with its WindowHandlers member, guards a window while a search command
 * runs, and binds the window's commands to their handlers. SearchCommandScope counts nested holds
 * in the window's searchCommands_; the outermost creates a CommandsLookUnavailable, whose timer
 * disables buttons and menu items after a delay and whose destruction enables them again.
 * connectEvents checks the window against the table, then wraps each handler so it does nothing
 * while a hold is counted.
 */
#include "ui/window_handlers.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/main_window.h"

std::span<const WindowCommand> windowCommands() {
    using namespace commandPlace;
    // Constant-initialized once; the returned span points into this static table, so it stays
    // valid for the program's life.
    static constexpr WindowCommand commands[] = {
#define VANTREL_COMMAND_LINE(handler, name, places, key) \
    {&WindowHandlers::handler, {#handler, name, places, key}},
        VANTREL_WINDOW_COMMANDS(VANTREL_COMMAND_LINE)
#undef VANTREL_COMMAND_LINE
    };
    return commands;
}

// Disables the window's buttons and menu items once the moment has passed,
// and enables again what it disabled when it ends.
class CommandsLookUnavailable {
public:
    // The timeout is connected with the window as context, so the disabling never runs once the
    // window is destroyed.
    explicit CommandsLookUnavailable(MainWindow& window) : window_(&window) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &window, [this] { disable(); });
        timer_.start(commandsLookUnavailableAfter);
    }
    // If the timer never fired, the lists are empty and focus_ is null, so nothing changes.
    ~CommandsLookUnavailable() { restore(); }
    CommandsLookUnavailable(const CommandsLookUnavailable&) = delete;
    CommandsLookUnavailable& operator=(const CommandsLookUnavailable&) = delete;

private:
    void disable() {
        if (!window_) return;
        // Taken before any control is disabled, since a disabled control hands its focus on.
        focus_ = window_->focusWidget();
        for (QPushButton* button : window_->centralWidget()->findChildren<QPushButton*>())
            if (button->isEnabled()) {
                button->setEnabled(false);
                buttons_.emplace_back(button);
            }
        for (QAction* item : window_->右键菜单->actions())
            if (item->isEnabled()) {
                item->setEnabled(false);
                items_.emplace_back(item);
            }
    }

    void restore() {
        for (const QPointer<QPushButton>& button : buttons_)
            if (button) button->setEnabled(true);
        for (const QPointer<QAction>& item : items_)
            if (item) item->setEnabled(true);
        // A disabled control hands its focus on; the user's place comes back.
        if (focus_ && window_ && window_->focusWidget() != focus_)
            focus_->setFocus(Qt::OtherFocusReason);
    }

    QPointer<MainWindow> window_;
    QTimer timer_;
    std::vector<QPointer<QPushButton>> buttons_;
    std::vector<QPointer<QAction>> items_;
    QPointer<QWidget> focus_;
};

SearchCommandScope::SearchCommandScope(MainWindow& window) : window_(window) {
    // Only the hold that takes the count from 0 gets a look: nested holds count 0 to 1 to 2, the
    // inner one's look_ stays null and its reset does nothing.
    if (window_.searchCommands_++ == 0) look_ = std::make_unique<CommandsLookUnavailable>(window);
}

SearchCommandScope::~SearchCommandScope() {
    look_.reset();
    --window_.searchCommands_;
}

namespace {

// The window's commands are `commands`, line for line, and every push button
// has a command, so no control is left that does nothing.
void checkCommands(const MainWindow& window, std::span<const WindowCommand> commands) {
    const auto& made = window.commands();
    // Compared position by position up to the longer list: with 3 made commands and 2 lines, index
    // 2 reads wanted as empty and throws "is bound to no handler".
    for (std::size_t i = 0; i < std::max(made.size(), commands.size()); ++i) {
        const std::string_view wanted = i < commands.size() ? commands[i].line.command : "";
        const std::string_view has = i < made.size() ? std::string_view(made[i].command) : "";
        if (wanted != has)
            throw std::logic_error(
                "the window command " + std::string(wanted.empty() ? has : wanted) +
                (wanted.empty() ? " is bound to no handler" : " is not the window's command"));
    }
    // Each push button must be named by a line whose places include button.
    for (const QPushButton* button : window.centralWidget()->findChildren<QPushButton*>()) {
        const std::string name = button->objectName().toStdString();
        const bool bound = std::any_of(commands.begin(), commands.end(), [&](const auto& c) {
            return (c.line.places & commandPlace::button) && c.line.name == name;
        });
        if (!bound) throw std::logic_error("the window's button " + name + " has no command");
    }
}

// `handler` as the window calls it: not while a search command holds the
// window. Whatever keeps the routine belongs to the window, so the window
// outlives it.
template <typename... Args>
auto unlessSearching(const MainWindow& window, const Handler<void(Args...)>& handler) {
    return [&window, handler](Args... args) {
        // Checked on each call, not when bound.
        if (!window.searchCommandRunning()) handler(args...);
    };
}

}  // namespace

void connectEvents(MainWindow& window, const WindowHandlers& handlers,
                   std::span<const WindowCommand> commands) {
    // Checked first, so a throw leaves no event bound.
    checkCommands(window, commands);
    // Binds by index; checkCommands has shown that the window's i-th command is the table's i-th
    // line.
    for (std::size_t i = 0; i < commands.size(); ++i)
        QObject::connect(window.commands()[i].action, &QAction::triggered, &window,
                         unlessSearching(window, handlers.*commands[i].handler));
    window.超文本浏览框1->setNavigateHook(unlessSearching(window, handlers.onBrowserNavigate));
}
