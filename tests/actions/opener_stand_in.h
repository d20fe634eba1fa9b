// A stand-in for xdg-open, first on this process's PATH while it lives: each
// call records its arguments byte for byte and exits with the code the test
// sets; a held stand-in waits for its release before it exits.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <cstddef>
#include <string>
#include <vector>

class OpenerStandIn {
public:
    using Call = std::vector<std::string>;  // the arguments of one call

    OpenerStandIn();
    ~OpenerStandIn();
    OpenerStandIn(const OpenerStandIn&) = delete;
    OpenerStandIn& operator=(const OpenerStandIn&) = delete;

    // The calls so far, in the order they began.
    std::vector<Call> calls() const;
    // The calls so far once there are at least `count`, handling the window's
    // events meanwhile; a launch runs in a process of its own. The bound is
    // one that only a stuck machine reaches.
    std::vector<Call> callsOnceArrived(std::size_t count) const;
    // The one argument of each call (a call with another number of arguments
    // shows as "<N arguments>").
    std::vector<std::string> links() const;
    std::vector<std::string> linksOnceArrived(std::size_t count) const;

    void setExitCode(int code);
    // Calls from now on wait until release().
    void hold();
    void release();
    // PATH names no xdg-open at all until the stand-in is gone.
    void leaveNoOpener();

private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
};
