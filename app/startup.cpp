#include "app/startup.h"

#include <QApplication>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "actions/link_actions.h"
#include "app/site_choice.h"
#include "app/start_options.h"
#include "app/toolkit_start.h"
#include "app/window_wait.h"
#include "net/fetch_url.h"
#include "search/search_address.h"
#include "search/search_commands.h"
#include "text/diagnostic_text.h"
#include "ui/toolkit.h"
#include "ui/window_handlers.h"
#include "ui/window_life.h"

void initGlobals() {
    resultRegex = std::make_unique<RegexObject>();
}

void releaseGlobals() {
    pageSource = {};
    pageSource.shrink_to_fit();
    resultRegex.reset();
    releaseRequestSlots();
}

WindowHandlers windowHandlers(bool siteFromCommandLine) {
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
        .onSiteKeyPressed = SiteChoice(siteFromCommandLine),
        .onBrowserNavigate = onBrowserNavigate,
    };
}

namespace {

// Points the searches at the site the user named: the command line's, else
// the settings file's. Returns why the settings file's site is refused.
std::string useNamedSite(const CommandLine& commandLine) {
    if (commandLine.site) {
        setSearchSite(*commandLine.site);
        return {};
    }
    const SiteSetting setting = readSiteSetting();
    if (setting.site) setSearchSite(*setting.site);
    return setting.error;
}

int runWindow(bool siteFromCommandLine) {
    initGlobals();
    registerExitHook(releaseGlobals);
    installWindowWait();
    loadWindow(windowHandlers(siteFromCommandLine));
    runMessageLoop();
    return 0;
}

}  // namespace

int appMain(int& argc, char** argv) {
    ToolkitStart toolkit(argc, argv);
    QApplication application(argc, argv);
    loadToolkitTranslations();
    toolkit.started();
    // Lets desktops match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vantrel.Vantrel"));
    const CommandLine commandLine = parseCommandLine({argv + 1, argv + argc});
    // The settings file's path comes from the environment (XDG_CONFIG_HOME).
    const auto usage = [] { return usageText(escapedText(settingsFilePath())); };
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            std::cout << usage();
            return 0;
        case CommandLine::Action::Version:
            std::cout << versionText();
            return 0;
        case CommandLine::Action::Fail:
            return toolkit.refuseStart(commandLine.error, usage());
        case CommandLine::Action::Run:
            break;
    }
    if (const std::string error = useNamedSite(commandLine); !error.empty())
        return toolkit.refuseStart(error, usage());
    if (toolkit.fellBack()) {
        std::cerr << "vantrel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "unset, or the display does not answer)\n";
        return noDisplayExitCode;
    }
    return runWindow(commandLine.site.has_value());
}
