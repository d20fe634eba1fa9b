// The site from the window: Ctrl+, opens a dialog with the site in use; a
// site it takes is checked as --site is, saved in the settings file and
// searched from the next request on. A site given with --site holds for the
// run it was given to: the dialog then only saves for later runs, and says so.
// The dialog forgives what a user types or pastes (siteOfTypedText); the
// command line does not.
#pragma once

#include <string>
#include <string_view>

// The site in what the user typed in the dialog, before it is checked: a bare
// host, host:port or [v6]:port (or nothing at all) gets "http://", and an http or https address
// with more than its site (a pasted search address) keeps its scheme and
// authority only. Text with a space or a control character, or of another
// scheme, is left as it is for the check to refuse.
std::string siteOfTypedText(std::string_view text);

// What the dialog opens with, UTF-8: the text in the site box, a note above
// it and a refusal below it (each shown only when not empty).
struct SiteQuestion {
    std::string site;
    std::string note;
    std::string refusal;
};

// The window's handler for Ctrl+,. Whether the command line named the site
// holds for the whole run, so it is fixed when the handler is made.
class SiteChoice {
public:
    explicit SiteChoice(bool siteFromCommandLine) : siteFromCommandLine_(siteFromCommandLine) {}

    // Takes `text` as siteOfTypedText reads it, checks it as a site, saves it
    // and, unless the command line named the site, points the searches at it;
    // the status line then confirms it in place of what it showed. Returns why
    // it was refused (a bad site, a settings file that cannot be written or
    // would be refused), in Chinese (UTF-8); empty when it was taken.
    std::string take(const std::string& text) const;

    // Opens the site dialog with the site in use.
    void operator()() const;

    // Opens the site dialog as `question` says; the start uses it to ask for
    // a site or to tell why the settings file's is refused.
    void ask(const SiteQuestion& question) const;

private:
    bool siteFromCommandLine_;
};
