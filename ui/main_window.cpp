#include "ui/main_window.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QShortcut>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "build_config.h"
#include "ui/client_frame.h"
#include "ui/window_commands.h"

using namespace Qt::StringLiterals;

namespace {

const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

// The area below the menu bar.
constexpr QSize clientSize(1030, 505);

// 宋体 first; where it is missing, a CJK font whose Latin letters and digits are
// about as narrow as 宋体's.
QStringList cjkFamilies() {
    return {u"宋体"_s, u"SimSun"_s, u"WenQuanYi Micro Hei"_s};
}

// The controls were placed for 宋体 at 12 pixels, the Chinese GUI font; a wider
// or larger desktop font would push captions out of their boxes.
QFont guiFont(const QFont& base) {
    QFont font = base;
    font.setFamilies(cjkFamilies());
    font.setPixelSize(12);
    return font;
}

QFont statusFont(const QFont& base) {
    QFont font = base;
    font.setFamilies(cjkFamilies());
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

// "QQ：" followed by the account number.
QString supportLabelText(const char* account) {
    return u"QQ："_s + QString::fromUtf8(account);
}

// The notice under the list: four lines joined by CR LF, the last three indented
// by three spaces.
QString noticeText() {
    const QStringList lines{
        u"持续更新～"_s,
        u"   如发现有搜索不到的种子"_s,
        u"   请联系QQ："_s + QString::fromUtf8(buildConfig::supportAccount1),
        u"   官网："_s + QString::fromUtf8(buildConfig::makerSite),
    };
    return lines.join(u"\r\n"_s);
}

// Enter or Return on a focused button presses it, as Space does; the buttons
// stay plain (not default) buttons.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!enter) return false;
        if (!key->isAutoRepeat()) static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

}  // namespace

BrowserBox::BrowserBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void BrowserBox::setNavigateHook(NavigateHook hook) {
    navigateHook_ = std::move(hook);
}

void BrowserBox::navigate(std::string address) {
    address_ = std::move(address);
    if (navigateHook_) navigateHook_(address_);
}

MainWindow::MainWindow(QWidget* parent, std::span<const CommandPlace> commands)
    : QMainWindow(parent) {
    setUpFrame();
    createControls();
    nameControls();
    createMenu();
    createCommands(commands);
    setUpTabOrder();
    fixSize();
}

void MainWindow::setUpFrame() {
    setWindowTitle(u"Vantrel 【Orlimex】"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFont(guiFont(font()));
    clientFrame_ = new ClientFrame(clientSize, this);
    setCentralWidget(clientFrame_);
}

QWidget* MainWindow::clientArea() const {
    return clientFrame_->client();
}

void MainWindow::fitScreen() {
    layout()->activate();
    fittedFrame_ = frameGeometry().size() - size();
    // What the window takes besides the client frame: the menu bar, and the
    // title bar and borders where the platform knows them.
    const QSize besides = frameGeometry().size() - clientFrame_->size();
    clientFrame_->setRoom(screen()->availableGeometry().size() - besides);
    layout()->activate();
}

namespace {

// `start` moved as little as it takes for `length` to lie within [low, low + room).
int keptWithin(int start, int length, int low, int room) {
    return std::max(low, std::min(start, low + room - length));
}

}  // namespace

void MainWindow::keepOnScreen() {
    const QRect room = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const QPoint within(keptWithin(frame.x(), frame.width(), room.x(), room.width()),
                        keptWithin(frame.y(), frame.height(), room.y(), room.height()));
    if (within != frame.topLeft()) move(within);
}

void MainWindow::refit() {
    fitScreen();
    keepOnScreen();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Fitted once the new style has reached the menu bar as well.
    if (event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &MainWindow::refit, Qt::QueuedConnection);
    if (event->type() == QEvent::ActivationChange) refitForANewFrame();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    refitForANewFrame();
}

void MainWindow::refitForANewFrame() {
    if (isVisible() && frameGeometry().size() - size() != fittedFrame_) refit();
}

void MainWindow::createControls() {
    标签2 = createLabel(u"标签2"_s, {17, 8, 272, 24}, {}, red);
    标签2->setFont(statusFont(font()));
    标签2->setStatusLine(true);
    搜索按钮 = createButton(u"搜索按钮"_s, {304, 3, 96, 32}, u"搜索"_s);
    搜索按钮->hide();
    搜索编辑框 = createEditBox(u"搜索编辑框"_s, {8, 40, 288, 32});
    采集按钮 = createButton(u"采集按钮"_s, {304, 40, 96, 32}, u"数据采集"_s);
    下一页按钮 = createButton(u"下一页按钮"_s, {408, 40, 96, 32}, u"下一页"_s);
    标签1 = createLabel(u"标签1"_s, {534, 40, 32, 32}, u"页数"_s, black);
    页数编辑框 = createEditBox(u"页数编辑框"_s, {576, 40, 72, 32});
    按钮1 = createButton(u"按钮1"_s, {656, 17, 96, 56}, u"在线QQ客服01"_s);
    按钮2 = createButton(u"按钮2"_s, {761, 16, 96, 56}, u"在线QQ客服02"_s);
    标签4 = createLabel(u"标签4"_s, {864, 10, 152, 64}, u"加QQ第一时间获取最新动态"_s, red);
    标签5 = createLabel(u"标签5"_s, {892, 13, 88, 16},
                        supportLabelText(buildConfig::supportAccount1), red);
    标签6 = createLabel(u"标签6"_s, {893, 53, 88, 16},
                        supportLabelText(buildConfig::supportAccount2), red);
    超级列表框1 = new ResultList(clientArea());
    超级列表框1->setObjectName(u"超级列表框1"_s);
    超级列表框1->setGeometry(8, 88, 1008, 400);
    标签3 = createLabel(u"标签3"_s, {263, 489, 545, 15}, noticeText(), red);
    超文本浏览框1 = new BrowserBox(clientArea());
    超文本浏览框1->setObjectName(u"超文本浏览框1"_s);
    超文本浏览框1->setGeometry(792, 336, 32, 40);
    超文本浏览框1->hide();
}

void MainWindow::nameControls() {
    // A button is read by its caption, as a sighted user reads it.
    for (QPushButton* button : {搜索按钮, 采集按钮, 下一页按钮, 按钮1, 按钮2})
        button->setAccessibleName(button->text());
    // The boxes have no caption of their own: their names say what they hold.
    搜索编辑框->setAccessibleName(u"搜索关键词"_s);
    页数编辑框->setAccessibleName(u"页数"_s);
    超级列表框1->setAccessibleName(u"搜索结果"_s);
    超文本浏览框1->setAccessibleName(u"网页浏览框"_s);
    // Labels get no fixed name, so the status line is read anew whenever its text
    // changes; until then it is read by what it shows.
    标签2->setBlankName(u"状态"_s);
}

void MainWindow::createMenu() {
    // Kept inside the window: the client area is measured from below the menu bar.
    menuBar()->setNativeMenuBar(false);
    右键菜单 = menuBar()->addMenu(u"右键菜单"_s);
    右键菜单->setObjectName(u"右键菜单"_s);
}

void MainWindow::createCommands(std::span<const CommandPlace> commands) {
    for (const CommandPlace& line : commands)
        commands_.push_back({std::string(line.command), createCommand(line)});
    迅雷下载 = commandAction(WindowCommandId::onDownloadMenuSelected);
    复制下载地址 = commandAction(WindowCommandId::onCopyLinkMenuSelected);
}

QAction* MainWindow::commandAction(WindowCommandId id) const {
    return commands_.at(static_cast<std::size_t>(id)).action;
}

namespace {

std::logic_error commandFault(const CommandPlace& line, std::string_view fault) {
    return std::logic_error("the window command " + std::string(line.command) + ": " +
                            std::string(fault));
}

QList<QKeySequence> keysOf(const CommandPlace& line) {
    return QKeySequence::listFromString(QString::fromUtf8(line.key), QKeySequence::PortableText);
}

}  // namespace

// Every place the line names, made and tied to one action: the only list of
// places there is, so a place cannot be made and left unbound.
QAction* MainWindow::createCommand(const CommandPlace& line) {
    using namespace commandPlace;
    if (const std::string_view fault = commandLineFault(line); !fault.empty())
        throw commandFault(line, fault);
    const QString name = QString::fromUtf8(line.name);
    // A menu item shows no key: the menu bar keeps its two plain items.
    QAction* action = (line.places & menuItem) ? 右键菜单->addAction(name) : new QAction(this);
    action->setObjectName((line.places & menuItem) ? name : QString::fromUtf8(line.command));
    const auto trigger = [action] { action->trigger(); };
    if (line.places & button) {
        auto* pushButton = centralWidget()->findChild<QPushButton*>(name);
        if (!pushButton)
            throw commandFault(line, "the window has no button " + std::string(line.name));
        connect(pushButton, &QPushButton::clicked, action, trigger);
    }
    // An input method commits its composition without a returnPressed, so the
    // Enter that ends a composition does not collect.
    if (line.places & keywordEnter) connect(搜索编辑框, &QLineEdit::returnPressed, action, trigger);
    if (line.places & listEnter) connect(超级列表框1, &ResultList::rowActivated, action, trigger);
    if (line.places & listRightClick)
        connect(超级列表框1, &ResultList::rightClicked, action, trigger);
    if (line.places & listMenuKey)
        connect(超级列表框1, &ResultList::menuKeyPressed, action, trigger);
    if (line.places & listKey) 超级列表框1->addCommandKeys(keysOf(line), action);
    if (line.places & windowKey) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keysOf(line));
        shortcut->setObjectName(QString::fromUtf8(line.key));
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, action, trigger);
    }
    return action;
}

void MainWindow::setUpTabOrder() {
    QWidget* const chain[] = {搜索按钮,   搜索编辑框, 采集按钮, 下一页按钮,
                              页数编辑框, 按钮1,      按钮2,    超级列表框1};
    for (std::size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void MainWindow::fixSize() {
    // The window takes exactly the menu bar and the client area, and keeps doing
    // so when a theme switch changes the menu bar's height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();  // sized now, so the window can be centred before it shows
}

OneLineLabel* MainWindow::createLabel(const QString& name, QRect place, const QString& caption,
                                      QColor colour) {
    auto* label = new OneLineLabel(clientArea());
    label->setObjectName(name);
    label->setGeometry(place);
    label->setText(caption);
    label->setDefinedColour(colour);
    return label;
}

QPushButton* MainWindow::createButton(const QString& name, QRect place, const QString& caption) {
    auto* button = new QPushButton(caption, clientArea());
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPressesButton(button));
    return button;
}

QLineEdit* MainWindow::createEditBox(const QString& name, QRect place) {
    auto* editBox = new QLineEdit(clientArea());
    editBox->setObjectName(name);
    editBox->setGeometry(place);
    QPalette colours = editBox->palette();
    colours.setColor(QPalette::Base, QColor(255, 255, 255));
    colours.setColor(QPalette::Text, QColor(0, 0, 0));
    editBox->setPalette(colours);
    return editBox;
}
