#include "ui/window_handlers.h"

#include <QLineEdit>

#include "ui/main_window.h"
#include "ui/toolkit.h"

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

void bindClick(QPushButton* button, const Handler<void()>& handler) {
    QObject::connect(button, &QPushButton::clicked, button, [handler] { handler(); });
}

void bindSelect(QAction* item, const Handler<void()>& handler) {
    QObject::connect(item, &QAction::triggered, item, [handler] { handler(); });
}

}  // namespace

void connectEvents(MainWindow& window, const WindowHandlers& handlers) {
    bindClick(window.采集按钮, handlers.onCollectClicked);
    // Enter in the keyword box collects, for keyboard users; the buttons stay
    // non-default. An input method commits its composition without a
    // returnPressed, so the Enter that ends a composition does not collect.
    QObject::connect(window.搜索编辑框, &QLineEdit::returnPressed, window.搜索编辑框,
                     [handler = handlers.onCollectClicked] { handler(); });
    bindClick(window.下一页按钮, handlers.onNextPageClicked);
    bindClick(window.搜索按钮, handlers.onSearchClicked);
    bindClick(window.按钮1, handlers.onSupportButton1Clicked);
    bindClick(window.按钮2, handlers.onSupportButton2Clicked);
    bindSelect(window.迅雷下载, handlers.onDownloadMenuSelected);
    bindSelect(window.复制下载地址, handlers.onCopyLinkMenuSelected);
    QObject::connect(window.超级列表框1, &ResultList::rightClicked, window.超级列表框1,
                     [handler = handlers.onResultListRightClick] { handler(); });
    QObject::connect(window.超级列表框1, &ResultList::menuKeyPressed, window.超级列表框1,
                     [handler = handlers.onResultListMenuKey] { handler(); });
    // The list's keys and double click do what the row menu's items do.
    QObject::connect(window.超级列表框1, &ResultList::copyKeyPressed, window.超级列表框1,
                     [handler = handlers.onCopyLinkMenuSelected] { handler(); });
    QObject::connect(window.超级列表框1, &ResultList::rowActivated, window.超级列表框1,
                     [handler = handlers.onDownloadMenuSelected] { handler(); });
    QObject::connect(window.siteKey, &QShortcut::activated, window.siteKey,
                     [handler = handlers.onSiteKeyPressed] { handler(); });
    window.超文本浏览框1->setNavigateHook(handlers.onBrowserNavigate);
}

void onWindowCreated() {
    setTheme(1);
    setText(mainWindow().搜索编辑框, programText(u8"老炮儿"));
}
