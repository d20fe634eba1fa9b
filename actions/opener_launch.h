// Starting the desktop's opener for one link. xdg-open gets the link as its one
// argument, byte for byte: no URL layer in between to re-encode or re-case it.
#pragma once

#include <functional>
#include <string>

class QObject;

// Why a launch failed, in the words shown beside the status line.
using LaunchFailure = std::function<void(const std::string& reason)>;

// Starts xdg-open with `link` and returns at once; the opener runs in a session
// of its own, so it and what it starts outlive the window. When xdg-open cannot
// be started, or ends with anything but exit code 0, `onFailure` runs on the
// window thread with the reason (UTF-8): at once for a start that fails, later
// for an exit, and never once `context` is gone.
void launchOpener(const std::string& link, QObject* context, LaunchFailure onFailure);
