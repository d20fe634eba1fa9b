#include "app/toolkit_start.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QString>
#include <QTranslator>

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/start_options.h"

namespace {

constexpr auto platformVariable = "QT_QPA_PLATFORM";
constexpr std::string_view fallbackPlatform = "offscreen";
// The window is Chinese whatever the user's locale, and so are Qt's texts.
constexpr auto toolkitCatalogue = "qtbase_zh_CN";

// Qt takes its options with one dash or two.
bool hasOption(int argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--")) argument.remove_prefix(1);
        if (argument.starts_with("-") && argument.substr(1) == name) return true;
    }
    return false;
}

bool hasVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

ToolkitStart::ToolkitStart(int argc, char** argv) {
    // A platform on the command line overrides the environment.
    if (hasOption(argc, argv, "platform")) return;
    const char* platform = std::getenv(platformVariable);
    hadPlatform_ = platform != nullptr;
    if (platform != nullptr) platform_ = platform;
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

void ToolkitStart::started() {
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

int ToolkitStart::refuseStart(const std::string& error, const std::string& usage) const {
    std::cerr << "vantrel: " << error << '\n' << usage << std::flush;
    if (showsWindows()) {
        QMessageBox::critical(nullptr, QStringLiteral("Vantrel: cannot start"),
                              QString::fromStdString(error + "\n\n" + usage));
    }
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
