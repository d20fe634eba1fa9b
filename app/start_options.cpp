#include "app/start_options.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "build_config.h"
#include "text/unicode.h"

namespace {

constexpr std::string_view siteOption = "--site";
constexpr auto siteKey = "site";

CommandLine answer(CommandLine::Action action, std::string error = {}) {
    CommandLine commandLine;
    commandLine.action = action;
    commandLine.error = std::move(error);
    return commandLine;
}

CommandLine failure(std::string error) {
    return answer(CommandLine::Action::Fail, std::move(error));
}

// Reads the value of --site into `commandLine`; false (and the error set) when
// it is not a site.
bool takeSite(std::string_view value, CommandLine& commandLine) {
    std::string reason;
    if (commandLine.site) {
        commandLine = failure("--site is given more than once");
        return false;
    }
    commandLine.site = parseSiteAddress(value, reason);
    if (!commandLine.site) commandLine = failure("--site: " + reason);
    return commandLine.site.has_value();
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") return answer(CommandLine::Action::Help);
        if (argument == "--version") return answer(CommandLine::Action::Version);
        if (argument == siteOption) {
            if (i + 1 == arguments.size()) return failure("--site needs a URL");
            if (!takeSite(arguments[++i], commandLine)) return commandLine;
        } else if (argument.starts_with(std::string(siteOption) + "=")) {
            if (!takeSite(argument.substr(siteOption.size() + 1), commandLine)) return commandLine;
        } else if (argument.starts_with("-")) {
            return failure("unknown option " + quotedForMessage(argument));
        } else {
            return failure("unexpected argument " + quotedForMessage(argument));
        }
    }
    return commandLine;
}

std::string usageText(const std::string& settingsFile) {
    return "usage: vantrel [--site URL] [toolkit options such as -platform NAME]\n"
           "       vantrel --help | --version\n"
           "Opens the search window.\n"
           "  --site URL  the site to search: http:// or https://, a host name, IPv4\n"
           "              address or [IPv6] address, an optional :PORT, nothing after\n"
           "              but an optional /; --site=URL works too\n"
           "  --help      prints this text\n"
           "  --version   prints the version\n"
           "Without --site, the setting site in the [General] group of\n  " +
           settingsFile + "\nnames the site; without either, it is http://" +
           buildConfig::searchHost +
           "\nIn the window, Ctrl+, opens the site dialog, which saves the site\n"
           "in that file.\n";
}

std::string versionText() {
    return std::string("vantrel ") + buildConfig::version + "\n";
}

namespace {

// Named by path: QSettings' user scope would call an INI file vantrel.ini.
QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantrel/vantrel.conf");
}

SiteSetting refused(const std::string& reason) {
    SiteSetting setting;
    setting.error = settingsFilePath() + ": " + reason;
    return setting;
}

}  // namespace

std::string settingsFilePath() {
    return settingsFile().toStdString();
}

namespace {

// The largest settings file read; the file holds one short setting.
constexpr std::uintmax_t largestSettingsFile = 64 * 1024;

// Why the settings file is not read, looked at without opening it: a FIFO
// would block the start, a device or a huge file would hold it up.
std::string unreadableSettingsFile(const QString& file) {
    std::error_code error;
    const std::filesystem::path path = file.toStdString();
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (error) return "the file cannot be read: " + error.message();
    if (status.type() != std::filesystem::file_type::regular) return "it is not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return "the file cannot be read: " + error.message();
    if (size > largestSettingsFile)
        return "the file is larger than " + std::to_string(largestSettingsFile / 1024) + " KiB";
    return {};
}

}  // namespace

SiteSetting readSiteSetting() {
    if (const std::string reason = unreadableSettingsFile(settingsFile()); !reason.empty())
        return refused(reason);
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return refused("the file cannot be read as settings");
    const QVariant value = settings.value(QLatin1String(siteKey));
    if (!value.isValid()) return {};
    // The INI form reads a value with a comma as a list; no site holds one.
    if (value.typeId() != QMetaType::QString) return refused("site: it is not one address");
    std::string reason;
    SiteSetting setting;
    setting.site = parseSiteAddress(value.toString().toStdString(), reason);
    if (!setting.site) return refused("site: " + reason);
    return setting;
}

std::string saveSiteSetting(const SiteAddress& site) {
    const QString file = settingsFile();
    // Saving reads the file first, to keep its other settings.
    if (const std::string reason = unreadableSettingsFile(file); !reason.empty())
        return settingsFilePath() + ": " + reason;
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return settingsFilePath() + ": its folder cannot be made";
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QLatin1String(siteKey),
                      QString::fromStdString(site.scheme + "://" + site.authority));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return settingsFilePath() + ": the file cannot be written";
    return {};
}
