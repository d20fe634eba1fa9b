// Start-up: the globals the commands share, which routine each event of the
// window runs, and the program's entry routine that puts them together.
#pragma once

#include <optional>
#include <string_view>

#include "app/site_choice.h"
#include "app/start_options.h"
#include "ui/window_handlers.h"

// tools/demo-site's address when it is started without a port. A build whose
// site is this one names no site of its own.
inline constexpr std::string_view demoSiteHost = "127.0.0.1:8765";

// What the site dialog asks when the window opens, given the settings file's
// site and the build's host, when the command line named no site: why the
// file's site is refused, showing the value refused (escaped) or, when the
// file itself is refused, the build's site; a site, when the file names none
// and the build's site is the demo site's address; nothing otherwise.
std::optional<SiteQuestion> startQuestion(const SiteSetting& setting, std::string_view buildHost);

// Creates resultRegex; the request slots and httpObject start empty.
void initGlobals();

// The exit hook: frees pageSource, destroys resultRegex, then frees the
// request slots and releases httpObject, in this order.
void releaseGlobals();

// Every event of the window bound to its command; the one place that binds them.
// `siteFromCommandLine`: the command line named the site for this run, which
// the site dialog then keeps (app/site_choice.h).
WindowHandlers windowHandlers(bool siteFromCommandLine = false);

// Starts the toolkit and reads the options it leaves: --help and --version
// answer and return 0; a usage error on the command line is told and returns
// 2; with no display it returns 1. Otherwise points the searches at the site
// the user named, creates the globals, registers the exit hook, loads the
// window and runs it until the user closes it; returns 0. A settings file
// whose site is refused is told on stderr and in the site dialog over the
// window, and a first start (no site named, a build that names none of its
// own) opens that dialog to ask for one.
int appMain(int& argc, char** argv);
