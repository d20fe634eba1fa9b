// The program, or the probe that runs it with a scripted step, in a process of
// its own: what it wrote, how it ended, how long it took.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <vector>

struct ChildRun {
    bool finished = false;  // false: it was still running at the time limit and was killed
    bool crashed = true;
    int exitCode = -1;
    std::string output;              // stdout
    std::vector<std::string> lines;  // stdout's lines, empty ones left out
    std::string errors;              // stderr
    std::chrono::milliseconds took{};
};

ChildRun runChild(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment);

// The test's own environment with a settings folder of the test's
// (XDG_CONFIG_HOME, and HOME for a reader that ignores it), `home` as the
// runtime folder, and without proxies or a display; the toolkit platform as `platform` names it, or
// not named at all when empty.
QProcessEnvironment childEnvironment(const QTemporaryDir& home, const QString& platform);

// Writes `lines` as the settings file vantrel.conf under `home`'s settings folder.
void writeSettings(const QTemporaryDir& home, const std::string& lines);
