// The site from the window: Ctrl+, opens a dialog with the site in use; a
// site it takes is checked as --site is, saved in the settings file and
// searched from the next request on. A site given with --site holds for the
// run it was given to: the dialog then only saves for later runs, and says so.
#pragma once

#include <string>

// Records whether the command line named the site for this run.
void setSiteFromCommandLine(bool given);

// Whether the command line named the site for this run.
bool siteFromCommandLine();

// Checks `text` as a site, saves it and, unless the command line named the
// site, points the searches at it. Returns why it was refused (a bad site,
// a settings file that cannot be written), in the window's words (UTF-8); empty when
// it was taken.
std::string takeSiteFromWindow(const std::string& text);

// The window's handler for Ctrl+,: the site dialog.
void onSiteKeyPressed();
