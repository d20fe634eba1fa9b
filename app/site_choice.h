// The site from the window: Ctrl+, opens a dialog with the site in use; a
// site it takes is checked as --site is, saved in the settings file and
// searched from the next request on. A site given with --site holds for the
// run it was given to: the dialog then only saves for later runs, and says so.
#pragma once

#include <string>

// The window's handler for Ctrl+,. Whether the command line named the site
// holds for the whole run, so it is fixed when the handler is made.
class SiteChoice {
public:
    explicit SiteChoice(bool siteFromCommandLine) : siteFromCommandLine_(siteFromCommandLine) {}

    // Checks `text` as a site, saves it and, unless the command line named the
    // site, points the searches at it. Returns why it was refused (a bad site,
    // a settings file that cannot be written), in the window's words (UTF-8);
    // empty when it was taken.
    std::string take(const std::string& text) const;

    // Opens the site dialog.
    void operator()() const;

private:
    bool siteFromCommandLine_;
};
