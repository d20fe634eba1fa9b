// The demo-site program in a process of its own on a free port, for the tests
// of its stop signals and of its service while slow clients wait.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

// A file descriptor of the test's, closed with its owner.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    ~OwnedFd() {
        if (fd_ >= 0) close(fd_);
    }
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// How the program is started: with SIGINT and SIGTERM blocked, as a starter
// may do so that a signal sent before the program runs waits for it, or with
// nothing blocked. Either way the two signals start at their default action,
// whatever the test inherited.
enum class StartMask { StopSignalsBlocked, NothingBlocked };

// The program started as `demo-site 0`, its standard output and error on one
// pipe; killed, if it still runs, when the object goes.
class DemoSiteProcess {
public:
    explicit DemoSiteProcess(StartMask mask);
    ~DemoSiteProcess();
    DemoSiteProcess(const DemoSiteProcess&) = delete;
    DemoSiteProcess& operator=(const DemoSiteProcess&) = delete;

    void signal(int number) const;
    // The port of its first line, once it has written it; -1 when it ends or
    // writes something else first.
    int port();
    // Its wait status once it has ended, waiting `bound` at most for that;
    // nothing when it still runs.
    std::optional<int> waitForEnd(std::chrono::milliseconds bound);
    // All it wrote, once it has ended.
    std::string output();

private:
    // Appends what the pipe holds, waiting for it; false at its end.
    bool readSome();

    pid_t pid_ = -1;
    OwnedFd output_;
    OwnedFd ended_;  // its pidfd, readable once it has ended
    std::string text_;
    std::optional<int> status_;
};
