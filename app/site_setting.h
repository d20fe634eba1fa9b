// The setting `site` in the user's settings file: vantrel.conf, INI form,
// [General] group, in the user's configuration folder as QStandardPaths
// finds it ($XDG_CONFIG_HOME/vantrel, else ~/.config/vantrel).
#pragma once

#include <optional>
#include <string>

#include "search/site_address.h"

struct SiteSetting {
    std::optional<SiteAddress> site;  // nothing when the file names no site
    std::string error;                // why the file's site is refused; empty when it is not
};

// The settings file's path, as the usage and the errors name it.
std::string settingsFilePath();

// Reads the setting; a value that is not a site, or a file that cannot be
// read, gives an error that names the file.
SiteSetting readSiteSetting();
