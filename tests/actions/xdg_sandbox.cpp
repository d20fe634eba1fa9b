/*
 * Builds a throwaway XDG desktop setup in a temporary root. It holds a shell script that appends
 * its first argument as one line to handed.log, a desktop entry whose Exec runs that script for
 * the given MIME kinds, and a mimeapps.list naming that entry as the default for each kind. The
 * constructor writes these files, then points XDG_DATA_HOME and XDG_CONFIG_HOME at the root.
 * handedLinks reads the log back, and xdgSandbox keeps one instance for the whole process.
 */
#include "tests/actions/xdg_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdlib>
#include <fstream>

namespace {

void writeFile(const QString& path, const QString& content) {
    QFile file(path);
    // Any failure to open stops the whole process; no error is returned to the caller.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    QTextStream(&file) << content;
}

void writeScript(const QString& path, const QString& content) {
    writeFile(path, content);
    // Owner-only read, write and execute, so the handler can be launched directly as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::vector<std::string> linesOf(const QString& path) {
    std::vector<std::string> lines;
    std::ifstream log(path.toStdString());
    // A log that does not exist yet gives an empty list, because getline on a failed stream reads
    // nothing.
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

}  // namespace

XdgSandbox::XdgSandbox() {
    if (!dir_.isValid()) std::abort();
    const QString root = dir_.path();
    QDir().mkpath(root + "/data/applications");
    QDir().mkpath(root + "/config");
    writeHandler("x-scheme-handler/magnet;x-scheme-handler/tencent;x-scheme-handler/http;");
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DEFAULT_BROWSER"})
        qunsetenv(name);
}

void XdgSandbox::writeHandler(const QString& kinds) {
    const QString root = dir_.path();
    const QString handler = root + "/record-link";
    // The link is passed quoted as "$1", so a link with spaces still lands as one line.
    writeScript(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + root + "/handed.log'\n");
    writeFile(root + "/data/applications/vantrel-record-link.desktop",
              "[Desktop Entry]\nType=Application\nName=Record link\nExec=" + handler +
                  " %u\nMimeType=" + kinds + "\n");
    QString defaults = "[Default Applications]\n";
    // Example: "a;b;" splits into a and b, and the trailing empty part is skipped, giving two
    // default lines.
    for (const QString& kind : kinds.split(';', Qt::SkipEmptyParts))
        defaults += kind + "=vantrel-record-link.desktop\n";
    writeFile(root + "/config/mimeapps.list", defaults);
}

std::vector<std::string> XdgSandbox::handedLinks() const {
    return linesOf(dir_.path() + "/handed.log");
}

XdgSandbox& xdgSandbox() {
    static XdgSandbox sandbox;
    return sandbox;
}
