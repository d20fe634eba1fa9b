/*
 * Writes a throwaway xdg-open shell script into a temporary directory and puts its bin directory
 * first on PATH; the destructor restores the saved PATH. The script appends each call to a "calls"
 * log as zero-ended fields, its argument count and then its arguments. It then waits while a
 * "hold" file exists and exits with the number in "exit-code". calls() reads that log back, and
 * the *OnceArrived variants poll it while handling events.
 */
#include "tests/actions/opener_stand_in.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Any failure aborts the test run, since no later check can mean anything without the script or
// its files.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        std::abort();
}

// Each call appends its argument count and its arguments, each ended by a
// zero byte, in one printf: a link may hold any other byte.
QByteArray standInScript(const QString& dir) {
    // Single quotes keep the shell from splitting or expanding the temporary path.
    const QByteArray quoted = "'" + dir.toUtf8() + "'";
    return "#!/bin/sh\n"
           "printf '%s\\0' \"$#\" \"$@\" >> " +
           quoted +
           "/calls\n"
           "while [ -e " +
           quoted +
           "/hold ]; do sleep 0.02; done\n"
           "exit \"$(cat " +
           quoted + "/exit-code)\"\n";
}

}  // namespace

OpenerStandIn::OpenerStandIn() : savedPath_(qgetenv("PATH")) {
    if (!dir_.isValid()) std::abort();
    QDir(dir_.path()).mkpath("bin");
    QDir(dir_.path()).mkpath("empty");
    const QString script = dir_.filePath("bin/xdg-open");
    writeFile(script, standInScript(dir_.path()));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script reads exit-code on every call, so the file must exist before the first launch.
    setExitCode(0);
    // Prepending keeps every other program reachable while this xdg-open is found first.
    qputenv("PATH", dir_.filePath("bin").toUtf8() + ":" + savedPath_);
}

OpenerStandIn::~OpenerStandIn() {
    // Removing the hold file lets any script still waiting exit before PATH is restored.
    release();
    qputenv("PATH", savedPath_);
}

std::vector<OpenerStandIn::Call> OpenerStandIn::calls() const {
    std::ifstream log(dir_.filePath("calls").toStdString(), std::ios::binary);
    std::vector<Call> calls;
    for (std::string count; std::getline(log, count, '\0');) {
        // For a log of "1\0magnet:x\0", count is "1", which gives a Call of one empty string that
        // the next getline fills with "magnet:x".
        Call call(std::size_t(std::atoi(count.c_str())));
        for (std::string& argument : call) std::getline(log, argument, '\0');
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<OpenerStandIn::Call> OpenerStandIn::callsOnceArrived(std::size_t count) const {
    const QDeadlineTimer bound(30'000);
    std::vector<Call> seen = calls();
    // After the 30 s bound it returns whatever calls there are, possibly fewer than count.
    while (seen.size() < count && !bound.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
        seen = calls();
    }
    return seen;
}

namespace {

std::vector<std::string> linksOf(const std::vector<OpenerStandIn::Call>& calls) {
    std::vector<std::string> links;
    for (const OpenerStandIn::Call& call : calls)
        links.push_back(call.size() == 1 ? call[0]
                                         : "<" + std::to_string(call.size()) + " arguments>");
    return links;
}

}  // namespace

std::vector<std::string> OpenerStandIn::links() const {
    return linksOf(calls());
}

std::vector<std::string> OpenerStandIn::linksOnceArrived(std::size_t count) const {
    return linksOf(callsOnceArrived(count));
}

void OpenerStandIn::setExitCode(int code) {
    writeFile(dir_.filePath("exit-code"), QByteArray::number(code));
}

void OpenerStandIn::hold() {
    writeFile(dir_.filePath("hold"), {});
}

void OpenerStandIn::release() {
    QFile::remove(dir_.filePath("hold"));
}

void OpenerStandIn::leaveNoOpener() {
    // With PATH naming only the empty directory, a lookup finds no xdg-open, and no other program
    // either.
    qputenv("PATH", dir_.filePath("empty").toUtf8());
}
