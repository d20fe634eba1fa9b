// The window's life: loading it from its definition, the message loop that
// runs it until it closes, the exit hooks after that, and the window's own
// handler for its created event.
#pragma once

#include <functional>

#include "ui/window_handlers.h"

class MainWindow;

// Creates the main window, binds its events to `handlers`, shows it centred on
// the screen (whole within the screen's room, scrolling its client area where
// it is too large for it) and then raises its created event once. A window loaded before is
// destroyed first.
MainWindow& loadWindow(const WindowHandlers& handlers);

// The loaded window; only valid between loadWindow and the window's closing.
MainWindow& mainWindow();

// Delivers events until the last window is gone, then runs the exit hooks once.
// Returns the loop's exit code.
int runMessageLoop();

// `routine` runs once when the program ends, after the message loop.
void registerExitHook(std::function<void()> routine);

// The main window's own handler for its created event: switches the theme on
// and puts the default keyword into the search box.
void onWindowCreated();
