/*
 * Turns the command line into a CommandLine action, builds the usage and version texts, and reads
 * and writes the `site` setting of the user's settings file. Reading runs readUserFile, then
 * siteOf, which takes the General value with readGeneralSetting and checks it with
 * parseSiteAddress. Saving reads the same file under the same size cap and rewrites the site value
 * with withGeneralSetting. Before replacing the file, it reads the new bytes back through siteOf.
 * Each problem carries a Kind, and its English or Chinese words come from one table, with the
 * file's path filled in when the words are asked for.
 */
#include "app/start_options.h"

#include <QStandardPaths>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/settings_file.h"
#include "app/user_file.h"
#include "build_config.h"
#include "text/diagnostic_text.h"

namespace {

constexpr std::string_view siteOption = "--site";
constexpr std::string_view versionOption = "--version";
constexpr std::string_view siteKey = "site";

// --site takes a value shown as "a URL" in messages; --version is an answer, which parseArguments
// reports in parsed.answer rather than as a value.
constexpr CommandOption options[] = {
    {siteOption, CommandOption::Kind::Value, "a URL"},
    {versionOption, CommandOption::Kind::Answer},
};

// Help, Version and Fail results carry no site: a site already parsed from the line is dropped
// with them.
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
    // The default site named here is the build's searchHost, which is used when neither --site nor
    // the settings file names one.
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
    // The same path serves reading, saving and the wording of every problem, so they always name
    // one file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantrel/vantrel.conf");
}

// The largest settings file read; the file holds one short setting.
constexpr std::uintmax_t largestSettingsFile = 64 * 1024;

using Kind = SettingsProblem::Kind;

// Each kind in both languages: "{file}" is the file's path, "{detail}" the
// detail (for badSite, the site's refusal in the same language).
struct ProblemWording {
    Kind kind;
    std::string_view english;
    std::string_view chinese;
};

// Every Kind but none has one row; the Chinese patterns keep the detail in quotes, and the English
// ones put it after a colon.
constexpr ProblemWording problemWordings[] = {
    {Kind::unreadable, "{file}: {detail}", "无法读取设置文件 {file}（“{detail}”）"},
    {Kind::notSettings, "{file}: {detail}", "设置文件 {file} 不是可读的设置文本（“{detail}”）"},
    {Kind::badSite, "{file}: site: {detail}", "设置文件 {file} 中的站点 site 无效：{detail}"},
    {Kind::notSettingsKept, "{file}: {detail}; it is left as it is",
     "设置文件 {file} 不是可读的设置文本，没有保存，文件保持原样（“{detail}”）"},
    {Kind::folderNotMade, "{file}: its folder cannot be made: {detail}",
     "无法创建设置文件 {file} 所在的文件夹（“{detail}”）"},
    {Kind::unwritable, "{file}: {detail}", "无法写入设置文件 {file}（“{detail}”）"},
    {Kind::wouldBeRefused, "{file}: {detail}; it is left as it is",
     "没有保存：保存后的设置文件 {file} 在下次启动时会被拒绝，文件保持原样（“{detail}”）"},
};

// The pattern with its placeholders filled in, each once; what is filled in
// is never searched for placeholders itself.
std::string filledIn(std::string_view pattern, const std::string& file, const std::string& detail) {
    // Example: pattern "{file}: site: {detail}" with file "/h/.config/vantrel/vantrel.conf" and
    // detail "no host" gives "/h/.config/vantrel/vantrel.conf: site: no host"; filled text is
    // appended, never scanned again.
    std::string text;
    while (!pattern.empty()) {
        if (pattern.starts_with("{file}")) {
            text += file;
            // 6 is the length of "{file}".
            pattern.remove_prefix(6);
        } else if (pattern.starts_with("{detail}")) {
            text += detail;
            // 8 is the length of "{detail}".
            pattern.remove_prefix(8);
        } else {
            // Other bytes are copied one at a time, so the UTF-8 of the Chinese patterns passes
            // through unchanged.
            text += pattern.front();
            pattern.remove_prefix(1);
        }
    }
    return text;
}

const ProblemWording& wordingOf(Kind kind) {
    for (const ProblemWording& wording : problemWordings)
        if (wording.kind == kind) return wording;
    // Reached only for a kind with no row; english() and chinese() return before calling this for
    // Kind::none.
    return problemWordings[0];
}

SettingsProblem problem(Kind kind, std::string detail) {
    return {kind, std::move(detail), {}};
}

SiteSetting refused(SettingsProblem why) {
    SiteSetting setting;
    setting.problem = std::move(why);
    return setting;
}

// The site that the settings in `bytes` name, as a start reads it.
SiteSetting siteOf(std::string_view bytes) {
    const GeneralSetting value = readGeneralSetting(bytes, siteKey);
    // A reader error means the bytes are no settings text; a missing key is no problem at all and
    // yields an empty SiteSetting.
    if (!value.error.empty()) return refused(problem(Kind::notSettings, value.error));
    if (!value.found) return {};
    SiteSetting setting;
    setting.value = value.value;
    // The refusal is written straight into problem.siteRefusal, and value is kept so the start
    // dialog can show what was refused.
    setting.site = parseSiteAddress(value.value, setting.problem.siteRefusal);
    if (!setting.site) setting.problem.kind = Kind::badSite;
    return setting;
}

std::string siteText(const SiteAddress& site) {
    return site.scheme + "://" + site.authority;
}

}  // namespace

std::string SettingsProblem::english() const {
    if (kind == Kind::none) return {};
    // For badSite, the refusal is worded in the same language as the sentence; the Chinese form
    // also escapes the path and the detail.
    return filledIn(wordingOf(kind).english, settingsFilePath(),
                    kind == Kind::badSite ? englishReason(siteRefusal) : detail);
}

std::string SettingsProblem::chinese() const {
    if (kind == Kind::none) return {};
    return filledIn(wordingOf(kind).chinese, escapedText(settingsFilePath()),
                    kind == Kind::badSite ? chineseReason(siteRefusal) : escapedText(detail));
}

std::string settingsFilePath() {
    return settingsFile().toStdString();
}

SiteSetting readSiteSetting() {
    // This is the same 64 KiB cap that saving checks, so a save cannot write a file that a start
    // would refuse for its size.
    const UserFile file = readUserFile(settingsFilePath(), largestSettingsFile);
    if (!file.error.empty()) return refused(problem(Kind::unreadable, file.error));
    return siteOf(file.bytes);
}

SettingsProblem saveSiteSetting(const SiteAddress& site) {
    const std::filesystem::path path = settingsFilePath();
    // Saving reads the file first, to keep all else in it as it is.
    const UserFile file = readUserFile(path, largestSettingsFile);
    if (!file.error.empty()) return problem(Kind::unreadable, file.error);
    if (const GeneralSetting old = readGeneralSetting(file.bytes, siteKey); !old.error.empty())
        return problem(Kind::notSettingsKept, old.error);
    const std::string bytes = withGeneralSetting(file.bytes, siteKey, siteText(site));
    // A file the next start would refuse locks the user out: it is not written.
    if (bytes.size() > largestSettingsFile)
        return problem(Kind::wouldBeRefused, "with the site it would be larger than " +
                                                 std::to_string(largestSettingsFile / 1024) +
                                                 " KiB, the largest settings file read");
    // The new bytes go through the same siteOf a start uses; a refusal, or a different scheme or
    // authority, keeps the old file.
    const SiteSetting saved = siteOf(bytes);
    if (!saved.site || siteText(*saved.site) != siteText(site))
        return problem(Kind::wouldBeRefused, "the site would not read back as it was saved");
    std::error_code error;
    // Folders are made only for a new file; otherwise error stays clear and the next check passes.
    if (!file.exists) std::filesystem::create_directories(path.parent_path(), error);
    if (error) return problem(Kind::folderNotMade, error.message());
    // replaceUserFile returns an empty string on success.
    if (const std::string failed = replaceUserFile(path, bytes); !failed.empty())
        return problem(Kind::unwritable, failed);
    return {};
}
