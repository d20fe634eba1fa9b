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

namespace {

constexpr std::string_view siteOption = "--site";
constexpr std::string_view versionOption = "--version";
constexpr auto siteKey = "site";

constexpr CommandOption options[] = {
    {siteOption, CommandOption::Kind::Value, "a URL"},
    {versionOption, CommandOption::Kind::Answer},
};

CommandLine answer(CommandLine::Action action, std::string error = {}) {
    CommandLine commandLine;
    commandLine.action = action;
    commandLine.error = std::move(error);
    return commandLine;
}

CommandLine failure(std::string error) {
    return answer(CommandLine::Action::Fail, std::move(error));
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    const ParsedArguments parsed = parseArguments(arguments, options, 0);
    CommandLine commandLine;
    // The site was read before the line's fault or answer, if any: a bad one
    // is the first fault.
    if (const std::string* site = parsed.value(siteOption)) {
        std::string reason;
        commandLine.site = parseSiteAddress(*site, reason);
        if (!commandLine.site) return failure("--site: " + reason);
    }
    if (!parsed.error.empty()) return failure(parsed.error);
    if (parsed.answer == helpOption) return answer(CommandLine::Action::Help);
    if (parsed.answer == versionOption) return answer(CommandLine::Action::Version);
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
