#include "ui/window_handlers.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/main_window.h"

std::span<const WindowCommand> windowCommands() {
    using namespace commandPlace;
    static constexpr WindowCommand commands[] = {
#define VANTREL_COMMAND_LINE(handler, name, places, key) \
    {&WindowHandlers::handler, name, places, key},
        VANTREL_WINDOW_COMMANDS(VANTREL_COMMAND_LINE)
#undef VANTREL_COMMAND_LINE
    };
    return commands;
}

// Disables the window's buttons and menu items once the moment has passed,
// and enables again what it disabled when it ends.
class CommandsLookUnavailable {
public:
    explicit CommandsLookUnavailable(MainWindow& window) : window_(&window) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &window, [this] { disable(); });
        timer_.start(commandsLookUnavailableAfter);
    }
    ~CommandsLookUnavailable() { restore(); }
    CommandsLookUnavailable(const CommandsLookUnavailable&) = delete;
    CommandsLookUnavailable& operator=(const CommandsLookUnavailable&) = delete;

private:
    void disable() {
        if (!window_) return;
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
    if (window_.searchCommands_++ == 0) look_ = std::make_unique<CommandsLookUnavailable>(window);
}

SearchCommandScope::~SearchCommandScope() {
    look_.reset();
    --window_.searchCommands_;
}

namespace {

// The control or item a command names, or null when the window has none.
QPushButton* buttonOf(MainWindow& window, const WindowCommand& command) {
    return window.centralWidget()->findChild<QPushButton*>(QString::fromUtf8(command.name));
}

QAction* menuItemOf(MainWindow& window, const WindowCommand& command) {
    return window.右键菜单->findChild<QAction*>(QString::fromUtf8(command.name));
}

QShortcut* windowKeyOf(MainWindow& window, const WindowCommand& command) {
    return window.findChild<QShortcut*>(QString::fromUtf8(command.key));
}

std::string whatIsMissing(MainWindow& window, const WindowCommand& command) {
    const std::string named(command.name);
    if ((command.places & commandPlace::button) && !buttonOf(window, command))
        return "the window has no button " + named;
    if ((command.places & commandPlace::menuItem) && !menuItemOf(window, command))
        return "the menu has no item " + named;
    if ((command.places & commandPlace::windowKey) && !windowKeyOf(window, command))
        return "the window has no key " + std::string(command.key);
    return {};
}

// Every command finds what it names, and every push button has a command, so
// no control is left that does nothing.
void checkCommands(MainWindow& window, std::span<const WindowCommand> commands) {
    for (const WindowCommand& command : commands)
        if (const std::string missing = whatIsMissing(window, command); !missing.empty())
            throw std::logic_error("a window command is bound to nothing: " + missing);
    for (const QPushButton* button : window.centralWidget()->findChildren<QPushButton*>()) {
        const std::string name = button->objectName().toStdString();
        const bool bound = std::any_of(commands.begin(), commands.end(), [&](const auto& c) {
            return (c.places & commandPlace::button) && c.name == name;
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
        if (!window.searchCommandRunning()) handler(args...);
    };
}

template <typename Sender, typename Signal>
void bind(const MainWindow& window, Sender* sender, Signal signal, const Handler<void()>& handler) {
    QObject::connect(sender, signal, sender, unlessSearching(window, handler));
}

void bindCommand(MainWindow& window, const WindowCommand& command, const Handler<void()>& handler) {
    const unsigned places = command.places;
    ResultList* list = window.超级列表框1;
    if (places & commandPlace::button)
        bind(window, buttonOf(window, command), &QPushButton::clicked, handler);
    if (places & commandPlace::menuItem)
        bind(window, menuItemOf(window, command), &QAction::triggered, handler);
    if (places & commandPlace::windowKey)
        bind(window, windowKeyOf(window, command), &QShortcut::activated, handler);
    // An input method commits its composition without a returnPressed, so the
    // Enter that ends a composition does not collect.
    if (places & commandPlace::keywordEnter)
        bind(window, window.搜索编辑框, &QLineEdit::returnPressed, handler);
    if (places & commandPlace::listEnter) bind(window, list, &ResultList::rowActivated, handler);
    if (places & commandPlace::listCopyKey)
        bind(window, list, &ResultList::copyKeyPressed, handler);
    if (places & commandPlace::listRightClick)
        bind(window, list, &ResultList::rightClicked, handler);
    if (places & commandPlace::listMenuKey)
        bind(window, list, &ResultList::menuKeyPressed, handler);
}

}  // namespace

void connectEvents(MainWindow& window, const WindowHandlers& handlers,
                   std::span<const WindowCommand> commands) {
    checkCommands(window, commands);
    for (const WindowCommand& command : commands)
        bindCommand(window, command, handlers.*command.handler);
    window.超文本浏览框1->setNavigateHook(unlessSearching(window, handlers.onBrowserNavigate));
}
