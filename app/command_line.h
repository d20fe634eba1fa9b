// The program's own options, read from what the toolkit leaves of the command
// line once it has taken its own (-platform, -style, -display and the like).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "search/site_address.h"

// A usage error: an unknown option or a bad value, on the command line or in
// the settings file.
inline constexpr int usageErrorExitCode = 2;

struct CommandLine {
    enum class Action { Run, Help, Version, Fail };
    Action action = Action::Run;
    std::optional<SiteAddress> site;  // --site URL or --site=URL
    std::string error;                // why the command line fails, for Action::Fail
};

// Reads the arguments after the program name, in order: --help (or -h) and
// --version answer at once, the first fault fails the whole line.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// How to call the program, ending in a newline; names the settings file.
std::string usageText(const std::string& settingsFile);

// "vantrel" and the project's version, ending in a newline.
std::string versionText();
