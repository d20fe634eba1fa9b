// The program's own options: its command line, read from what the toolkit
// leaves of it once it has taken its own (-platform, -style, -display and the
// like), and the setting `site` of the user's settings file: vantrel.conf, in
// the form of app/settings_file.h, group General, in the user's configuration
// folder as QStandardPaths finds it ($XDG_CONFIG_HOME/vantrel, else
// ~/.config/vantrel).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "search/search_address.h"
#include "text/command_line.h"

struct CommandLine {
    enum class Action { Run, Help, Version, Fail };
    Action action = Action::Run;
    std::optional<SiteAddress> site;  // --site URL or --site=URL
    std::string error;                // why the command line fails, for Action::Fail
};

// Reads the arguments after the program name, in order: --help (or -h) and
// --version answer at once, the first fault fails the whole line, which ends
// with usageErrorExitCode.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// How to call the program, ending in a newline; names the settings file.
std::string usageText(const std::string& settingsFile);

// "vantrel" and the project's version, ending in a newline.
std::string versionText();

// Why the settings file is not read, or not written: a kind, worded for
// stderr in English and for the window in Chinese from one table.
struct SettingsProblem {
    enum class Kind {
        none,
        unreadable,       // no regular file, too large, or a read that failed
        notSettings,      // not settings text
        badSite,          // the setting site is no site
        notSettingsKept,  // a save found the file not settings text and left it
        folderNotMade,    // a save could not make the file's folder
        unwritable,       // a save could not write the file
        wouldBeRefused,   // a save would make a file the next start refuses
    };
    Kind kind = Kind::none;
    std::string detail;       // what the reader or writer found, in English
    SiteRefusal siteRefusal;  // badSite: why the value is no site

    explicit operator bool() const { return kind != Kind::none; }
    // "FILE: DETAIL", as stderr tells it.
    std::string english() const;
    // A Chinese sentence naming the file escaped, the detail quoted after it (UTF-8).
    std::string chinese() const;
};

struct SiteSetting {
    std::optional<SiteAddress> site;  // nothing when the file names no site
    std::string value;                // the value as the file has it, when it names one
    SettingsProblem problem;          // why the file or its site is refused
};

// The settings file's path, as the usage and the errors name it.
std::string settingsFilePath();

// Reads the setting. A file that is not read (no regular file, larger than
// 64 KiB), that is not settings text (not UTF-8, not text, a line of General
// that is no setting), or whose value is not a site gives a problem.
SiteSetting readSiteSetting();

// Writes `site` as the setting: only the value of the line the reader takes
// changes (or one line is added), every other byte of the file stays, and the
// file is replaced at once, never left half written. Makes the file and its
// folder when missing. A file that the reader would refuse, before the save or
// after it, is not written. Returns why it was not; nothing when it was.
SettingsProblem saveSiteSetting(const SiteAddress& site);
