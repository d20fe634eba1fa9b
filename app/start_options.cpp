#include "app/start_options.h"

#include <QStandardPaths>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/settings_file.h"
#include "app/user_file.h"
#include "build_config.h"

namespace {

constexpr std::string_view siteOption = "--site";
constexpr std::string_view versionOption = "--version";
constexpr std::string_view siteKey = "site";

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

// vantrel.conf in the user's configuration folder.
QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantrel/vantrel.conf");
}

// The largest settings file read; the file holds one short setting.
constexpr std::uintmax_t largestSettingsFile = 64 * 1024;

std::string namingTheFile(const std::string& reason) {
    return settingsFilePath() + ": " + reason;
}

SiteSetting refused(const std::string& reason) {
    SiteSetting setting;
    setting.error = namingTheFile(reason);
    return setting;
}

// The site that the settings in `bytes` name, as a start reads it.
SiteSetting siteOf(std::string_view bytes) {
    const GeneralSetting value = readGeneralSetting(bytes, siteKey);
    if (!value.error.empty()) return refused(value.error);
    if (!value.found) return {};
    std::string reason;
    SiteSetting setting;
    setting.site = parseSiteAddress(value.value, reason);
    if (!setting.site) return refused(std::string(siteKey) + ": " + reason);
    return setting;
}

std::string siteText(const SiteAddress& site) {
    return site.scheme + "://" + site.authority;
}

}  // namespace

std::string settingsFilePath() {
    return settingsFile().toStdString();
}

SiteSetting readSiteSetting() {
    const UserFile file = readUserFile(settingsFilePath(), largestSettingsFile);
    if (!file.error.empty()) return refused(file.error);
    return siteOf(file.bytes);
}

std::string saveSiteSetting(const SiteAddress& site) {
    const std::filesystem::path path = settingsFilePath();
    // Saving reads the file first, to keep all else in it as it is.
    const UserFile file = readUserFile(path, largestSettingsFile);
    if (!file.error.empty()) return namingTheFile(file.error);
    if (const GeneralSetting old = readGeneralSetting(file.bytes, siteKey); !old.error.empty())
        return namingTheFile(old.error + "; it is left as it is");
    const std::string bytes = withGeneralSetting(file.bytes, siteKey, siteText(site));
    // A file the next start would refuse locks the user out: it is not written.
    if (bytes.size() > largestSettingsFile)
        return namingTheFile("with the site it would be larger than " +
                             std::to_string(largestSettingsFile / 1024) +
                             " KiB, the largest settings file read; it is left as it is");
    const SiteSetting saved = siteOf(bytes);
    if (!saved.site || siteText(*saved.site) != siteText(site))
        return namingTheFile("the site would not read back as it was saved; it is left as it is");
    std::error_code error;
    if (!file.exists) std::filesystem::create_directories(path.parent_path(), error);
    if (error) return namingTheFile("its folder cannot be made: " + error.message());
    if (const std::string failed = replaceUserFile(path, bytes); !failed.empty())
        return namingTheFile(failed);
    return {};
}
