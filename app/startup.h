// Start-up: the globals the commands share, which routine each event of the
// window runs, and the program's entry routine that puts them together.
#pragma once

struct WindowHandlers;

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
// answer and return 0; a usage error (on the command line or in the settings
// file) is told and returns 2; with no display it returns 1. Otherwise points
// the searches at the site the user named, creates the globals, registers the
// exit hook, loads the window and runs it until the user closes it; returns 0.
int appMain(int& argc, char** argv);
