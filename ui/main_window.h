// The one window of the program, built from its fixed definition: every control
// at its place with its caption and its name for screen readers, the menu bar and
// the tab order. Members carry the controls' names from that definition. Two
// kinds of control are the window's own: the one-line label and the hidden
// browser box.
#pragma once

// The control classes come along, so that code handing a member to a toolkit
// operation sees what kind of control it is.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/one_line_label.h"
#include "ui/result_list.h"
#include "ui/window_commands.h"

class ClientFrame;
class SearchCommandScope;

// The hidden box that only hands addresses on: setting its address "navigates",
// which passes the address to whatever hook the window was given for it.
class BrowserBox : public QWidget {
    Q_OBJECT

public:
    using NavigateHook = std::function<void(const std::string& address)>;

    explicit BrowserBox(QWidget* parent = nullptr);

    void setNavigateHook(NavigateHook hook);

    // Keeps `address` (program text) as the box's address and navigates to it at once.
    void navigate(std::string address);

    const std::string& address() const { return address_; }

private:
    std::string address_;
    NavigateHook navigateHook_;
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Makes every place of each command of `commands` (the table of
    // ui/window_commands.h unless a test gives its own), each place
    // triggering the command's action. A line that is faulty, or names a
    // button the window lacks, throws std::logic_error naming its command.
    explicit MainWindow(QWidget* parent = nullptr,
                        std::span<const CommandPlace> commands = windowCommandPlaces);

    // The fixed area below the menu bar that holds the controls.
    QWidget* clientArea() const;

    // Sizes the window to the room its screen leaves: the whole client area
    // where it fits, otherwise as much as fits, the rest reached by scrolling.
    // Done again when the window manager's frame becomes known.
    void fitScreen();
    // Moves the window as little as it takes to lie within the screen's room,
    // title bar included.
    void keepOnScreen();

    OneLineLabel* 标签2 = nullptr;
    QPushButton* 搜索按钮 = nullptr;
    QLineEdit* 搜索编辑框 = nullptr;
    QPushButton* 采集按钮 = nullptr;
    QPushButton* 下一页按钮 = nullptr;
    OneLineLabel* 标签1 = nullptr;
    QLineEdit* 页数编辑框 = nullptr;
    QPushButton* 按钮1 = nullptr;
    QPushButton* 按钮2 = nullptr;
    OneLineLabel* 标签4 = nullptr;
    OneLineLabel* 标签5 = nullptr;
    OneLineLabel* 标签6 = nullptr;
    ResultList* 超级列表框1 = nullptr;
    OneLineLabel* 标签3 = nullptr;
    BrowserBox* 超文本浏览框1 = nullptr;

    // One action per row command, shared by the menu bar and the right-click
    // popup; the menu's items come from the table of commands
    // (ui/window_commands.h), and are found through it.
    QMenu* 右键菜单 = nullptr;
    QAction* 迅雷下载 = nullptr;
    QAction* 复制下载地址 = nullptr;

    // A command as the window made it: its name and the action that every
    // place of the command triggers (for a menu item, the item itself).
    struct MadeCommand {
        std::string command;
        QAction* action;
    };
    // The window's commands, in the order of their lines.
    const std::vector<MadeCommand>& commands() const { return commands_; }
    // The action of the command `id` names.
    QAction* commandAction(WindowCommandId id) const;

    // Whether a search command holds this window (SearchCommandScope); its
    // handlers do nothing meanwhile.
    bool searchCommandRunning() const { return searchCommands_ > 0; }

protected:
    // A theme switch changes the menu bar's height, and with it the room left.
    void changeEvent(QEvent* event) override;
    // The window manager's frame is known only once the window is shown: by
    // the time it is activated, or moved.
    void moveEvent(QMoveEvent* event) override;

private:
    friend class SearchCommandScope;

    void setUpFrame();
    void createControls();
    void nameControls();
    void createMenu();
    void createCommands(std::span<const CommandPlace> commands);
    QAction* createCommand(const CommandPlace& line);
    void setUpTabOrder();
    void fixSize();
    void refit();
    // Fits again when the window manager's frame has changed since the last fit.
    void refitForANewFrame();

    OneLineLabel* createLabel(const QString& name, QRect place, const QString& caption,
                              QColor colour);
    QPushButton* createButton(const QString& name, QRect place, const QString& caption);
    QLineEdit* createEditBox(const QString& name, QRect place);

    ClientFrame* clientFrame_ = nullptr;
    // The title bar and borders the last fit counted.
    QSize fittedFrame_;
    // The search commands holding this window: a count, so that holds may nest.
    int searchCommands_ = 0;
    std::vector<MadeCommand> commands_;
};
