#include "app/startup.h"

#include <QApplication>

#include <memory>

#include "actions/link_actions.h"
#include "app/window_wait.h"
#include "net/fetch_url.h"
#include "search/search_commands.h"
#include "ui/toolkit.h"
#include "ui/window_handlers.h"

void initGlobals() {
    resultRegex = std::make_unique<RegexObject>();
}

void releaseGlobals() {
    pageSource = {};
    pageSource.shrink_to_fit();
    resultRegex.reset();
    releaseRequestSlots();
}

WindowHandlers windowHandlers() {
    return {
        .onWindowCreated = onWindowCreated,
        .onCollectClicked = onCollectClicked,
        .onNextPageClicked = onNextPageClicked,
        .onSearchClicked = onSearchClicked,
        .onSupportButton1Clicked = onSupportButton1Clicked,
        .onSupportButton2Clicked = onSupportButton2Clicked,
        .onResultListRightClick = onResultListRightClick,
        .onResultListMenuKey = onResultListMenuKey,
        .onDownloadMenuSelected = onDownloadMenuSelected,
        .onCopyLinkMenuSelected = onCopyLinkMenuSelected,
        .onBrowserNavigate = onBrowserNavigate,
    };
}

int appMain(int& argc, char** argv) {
    QApplication application(argc, argv);
    // Lets desktops match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vantrel.Vantrel"));
    initGlobals();
    registerExitHook(releaseGlobals);
    installWindowWait();
    loadWindow(windowHandlers());
    runMessageLoop();
    return 0;
}
