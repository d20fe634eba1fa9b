#include "app/toolkit_start.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QString>
#include <QTranslator>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "app/start_options.h"
#include "text/diagnostic_text.h"

namespace {

constexpr auto platformVariable = "QT_QPA_PLATFORM";
constexpr std::string_view fallbackPlatform = "offscreen";
// The window is Chinese whatever the user's locale, and so are Qt's texts.
constexpr auto toolkitCatalogue = "qtbase_zh_CN";

// The value of Qt's option `name` as Qt reads it: the word after the last
// "-name" (one dash or two), empty when none follows; nothing when the option
// is not given.
std::optional<std::string_view> optionValue(int argc, char** argv, std::string_view name) {
    std::optional<std::string_view> value;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--")) argument.remove_prefix(1);
        if (argument.starts_with("-") && argument.substr(1) == name)
            value = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
    }
    return value;
}

bool hasOption(int argc, char** argv, std::string_view name) {
    return optionValue(argc, argv, name).has_value();
}

bool hasVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Where Qt's messages go while the program runs. A handler is a plain
// function, so what it needs lives here, set before it is installed.
struct MessageRoute {
    QtMessageHandler next = nullptr;     // the handler that had the messages before
    std::string platform;                // the platform asked for, as given
    std::atomic<bool> starting = false;  // QApplication is being made
};

MessageRoute& messageRoute() {
    static MessageRoute route;
    return route;
}

// Qt's fatal message while QApplication is made: no platform plugin could be
// loaded by the name asked, or the one found could not start (its display
// does not answer). Qt aborts after its handler returns, so the program ends
// here, as it does for want of a display. _Exit, not exit: QApplication is
// half made on the stack, and no destructor or exit handler may run over it.
//
// This handler, rather than a look for the plugin before QApplication: Qt
// finds plugins by the keys in their metadata along QT_PLUGIN_PATH and
// QT_QPA_PLATFORM_PLUGIN_PATH, not by file name, and a plugin that is found
// may still fail to start; only Qt's own attempt answers both.
[[noreturn]] void endWithoutPlatform(const std::string& platform, const std::string& qtWords) {
    const std::string named =
        platform.empty() ? std::string("(Qt's default)") : "\"" + escapedText(platform) + "\"";
    std::cerr << "vantrel: 无法载入图形平台 " << named << "，窗口无法打开 (the toolkit's platform "
              << named << " could not be loaded, so the window cannot open)\n"
              << "vantrel: Qt: " << qtWords << std::endl;
    std::_Exit(noDisplayExitCode);
}

// Every message of Qt's goes on escaped: it may quote a platform's name, a
// file's or a display's, which come from outside the program.
void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const MessageRoute& route = messageRoute();
    if (type == QtFatalMsg && route.starting)
        endWithoutPlatform(route.platform, escapedText(message.trimmed().toStdString()));
    route.next(type, context, QString::fromStdString(escapedText(message.toStdString())));
}

}  // namespace

ToolkitStart::ToolkitStart(int argc, char** argv) {
    const char* platform = std::getenv(platformVariable);
    hadPlatform_ = platform != nullptr;
    if (platform != nullptr) platform_ = platform;
    const std::optional<std::string_view> namedPlatform = optionValue(argc, argv, "platform");

    MessageRoute& route = messageRoute();
    route.platform = namedPlatform ? std::string(*namedPlatform) : platform_;
    route.starting = true;
    route.next = qInstallMessageHandler(routeMessage);

    // A platform on the command line overrides the environment.
    if (namedPlatform) return;
    if (platform_.find(fallbackPlatform) != std::string::npos) return;
    std::string first = platform_;
    // -display DISPLAY is the xcb platform's option.
    if (first.empty() && hasOption(argc, argv, "display")) first = "xcb";
    // Qt's default platforms, xcb and wayland, need one of these.
    if (first.empty() && (hasVariable("DISPLAY") || hasVariable("WAYLAND_DISPLAY"))) return;
    // Qt tries the names of the list in turn.
    const std::string platforms =
        first.empty() ? std::string(fallbackPlatform) : first + ";" + std::string(fallbackPlatform);
    setenv(platformVariable, platforms.c_str(), 1);
    fallbackSet_ = true;
}

ToolkitStart::~ToolkitStart() {
    qInstallMessageHandler(messageRoute().next);
}

void ToolkitStart::started() {
    messageRoute().starting = false;
    if (!fallbackSet_) return;
    if (hadPlatform_) {
        setenv(platformVariable, platform_.c_str(), 1);
    } else {
        unsetenv(platformVariable);
    }
}

bool ToolkitStart::fellBack() const {
    return fallbackSet_ && QGuiApplication::platformName() == QLatin1String(fallbackPlatform);
}

bool ToolkitStart::showsWindows() const {
    const QString platform = QGuiApplication::platformName();
    return !fellBack() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

std::unique_ptr<QMessageBox> startRefusalBox(const std::string& error, const std::string& usage) {
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Critical, QStringLiteral("Vantrel：无法启动"),
        QStringLiteral("命令行有误，Vantrel 没有启动。请按下面的详情改正后再启动。"),
        QMessageBox::Ok);
    box->setInformativeText(QStringLiteral("详情：“%1”").arg(QString::fromStdString(error)));
    box->setDetailedText(QString::fromStdString(usage));
    return box;
}

int ToolkitStart::refuseStart(const std::string& error, const std::string& usage) const {
    const std::string shown = escapedText(error);
    std::cerr << "vantrel: " << shown << '\n' << usage << std::flush;
    if (showsWindows()) startRefusalBox(shown, usage)->exec();
    return usageErrorExitCode;
}

QTranslator* loadToolkitTranslations() {
    return loadToolkitTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QTranslator* loadToolkitTranslations(const QString& folder) {
    // A child of the application, so that it lives as long as the texts are used.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLatin1String(toolkitCatalogue), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
