// A temporary XDG data and config home in which one recording handler is the
// default for the magnet, tencent and http schemes, so that the real xdg-open
// hands links to it.
#pragma once

#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

class XdgSandbox {
public:
    // Points this process's XDG variables at the sandbox and clears the
    // variables that would make xdg-open defer to a desktop environment.
    XdgSandbox();

    // Whether xdg-open is there.
    bool hasOpener() const { return !QStandardPaths::findExecutable("xdg-open").isEmpty(); }

    // The links given to the registered handler so far, one per launch.
    std::vector<std::string> handedLinks() const;

private:
    void writeHandler(const QString& kinds);

    QTemporaryDir dir_;
};

// The process's one sandbox, set up on first use (before the application starts).
XdgSandbox& xdgSandbox();
