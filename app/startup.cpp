#include "app/startup.h"

#include <QApplication>
#include <QTimer>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/link_actions.h"
#include "app/site_choice.h"
#include "app/start_options.h"
#include "app/toolkit_start.h"
#include "app/window_wait.h"
#include "build_config.h"
#include "net/fetch_url.h"
#include "search/search_address.h"
#include "search/search_commands.h"
#include "text/diagnostic_text.h"
#include "ui/main_window.h"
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
    // Named, not braced alone: so a command left out fails with its name.
    return WindowHandlers{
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

std::optional<SiteQuestion> startQuestion(const SiteSetting& setting, std::string_view buildHost) {
    if (setting.site) return std::nullopt;
    if (setting.problem) {
        const bool badValue = setting.problem.kind == SettingsProblem::Kind::badSite;
        return SiteQuestion{
            badValue ? escapedText(setting.value) : "http://" + std::string(buildHost),
            {},
            setting.problem.chinese()};
    }
    if (buildHost != demoSiteHost) return std::nullopt;
    return SiteQuestion{{}, "请输入要搜索的站点地址，例如 https://example.org", {}};
}

namespace {

// Points the searches at the site the user named: the command line's, else
// the settings file's. Returns what the site dialog asks at the start.
std::optional<SiteQuestion> useNamedSite(const CommandLine& commandLine) {
    if (commandLine.site) {
        setSearchSite(*commandLine.site);
        return std::nullopt;
    }
    const SiteSetting setting = readSiteSetting();
    if (setting.site) setSearchSite(*setting.site);
    // A terminal is told too, in its own words; the window still opens.
    if (setting.problem)
        std::cerr << "vantrel: " << escapedText(setting.problem.english()) << '\n' << std::flush;
    return startQuestion(setting, buildConfig::searchHost);
}

// Opens the site dialog over the window once the message loop runs, unless
// the window has closed by then.
void askOnceShown(const SiteChoice& choice, const SiteQuestion& question) {
    QWidget* window = &mainWindow();
    QTimer::singleShot(0, window, [window, choice, question] {
        if (window->isVisible()) choice.ask(question);
    });
}

int runWindow(bool siteFromCommandLine, const std::optional<SiteQuestion>& question) {
    initGlobals();
    registerExitHook(releaseGlobals);
    installWindowWait();
    loadWindow(windowHandlers(siteFromCommandLine));
    if (question) askOnceShown(SiteChoice(siteFromCommandLine), *question);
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
    // Read first, so that a terminal hears of a bad settings file with no display too.
    const std::optional<SiteQuestion> question = useNamedSite(commandLine);
    if (toolkit.fellBack()) {
        std::cerr << "vantrel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "unset, or the display does not answer)\n";
        return noDisplayExitCode;
    }
    return runWindow(commandLine.site.has_value(), question);
}
