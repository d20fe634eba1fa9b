#include "ui/window_handlers.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ui/main_window.h"

int SearchCommandScope::depth_ = 0;

SearchCommandScope::SearchCommandScope() {
    ++depth_;
}

SearchCommandScope::~SearchCommandScope() {
    --depth_;
}

bool SearchCommandScope::held() {
    return depth_ > 0;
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

template <typename Sender, typename Signal>
void bind(Sender* sender, Signal signal, const Handler<void()>& handler) {
    QObject::connect(sender, signal, sender, [handler] { handler(); });
}

void bindCommand(MainWindow& window, const WindowCommand& command, const Handler<void()>& handler) {
    const unsigned places = command.places;
    ResultList* list = window.超级列表框1;
    if (places & commandPlace::button)
        bind(buttonOf(window, command), &QPushButton::clicked, handler);
    if (places & commandPlace::menuItem)
        bind(menuItemOf(window, command), &QAction::triggered, handler);
    if (places & commandPlace::windowKey)
        bind(windowKeyOf(window, command), &QShortcut::activated, handler);
    // An input method commits its composition without a returnPressed, so the
    // Enter that ends a composition does not collect.
    if (places & commandPlace::keywordEnter)
        bind(window.搜索编辑框, &QLineEdit::returnPressed, handler);
    if (places & commandPlace::listEnter) bind(list, &ResultList::rowActivated, handler);
    if (places & commandPlace::listCopyKey) bind(list, &ResultList::copyKeyPressed, handler);
    if (places & commandPlace::listRightClick) bind(list, &ResultList::rightClicked, handler);
    if (places & commandPlace::listMenuKey) bind(list, &ResultList::menuKeyPressed, handler);
}

}  // namespace

void connectEvents(MainWindow& window, const WindowHandlers& handlers,
                   std::span<const WindowCommand> commands) {
    checkCommands(window, commands);
    for (const WindowCommand& command : commands)
        bindCommand(window, command, handlers.*command.handler);
    window.超文本浏览框1->setNavigateHook(handlers.onBrowserNavigate);
}
