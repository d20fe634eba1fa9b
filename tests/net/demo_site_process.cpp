#include "demo_site_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cstddef>
#include <regex>
#include <stdexcept>

namespace {

// Longer than any start or stop takes on a loaded machine: a wait this long
// means the program will not write or end at all.
constexpr int patienceMs = 60'000;

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// What posix_spawn is given: standard input from /dev/null, standard output
// and error into `output`, the signal mask `mask` asks for, and the stop
// signals and SIGPIPE at their defaults.
class SpawnSetup {
public:
    SpawnSetup(StartMask mask, int output) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions_, output, STDERR_FILENO);
        posix_spawnattr_init(&attributes_);
        sigset_t blocked = stopSignals();
        if (mask == StartMask::NothingBlocked) sigemptyset(&blocked);
        sigset_t defaults = stopSignals();
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes_, &blocked);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace

DemoSiteProcess::DemoSiteProcess(StartMask mask) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    output_ = OwnedFd(ends[0]);
    const OwnedFd writeEnd(ends[1]);
    const SpawnSetup setup(mask, writeEnd.get());
    std::string program = DEMO_SITE_PROGRAM;
    std::string port = "0";
    char* argv[] = {program.data(), port.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), setup.actions(), setup.attributes(), argv, environ) !=
        0)
        throw std::runtime_error("cannot start " + program);
    // Through syscall(): Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
    ended_ = OwnedFd(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
    if (ended_.get() < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("no pidfd");
    }
}

DemoSiteProcess::~DemoSiteProcess() {
    if (status_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void DemoSiteProcess::signal(int number) const {
    kill(pid_, number);
}

int DemoSiteProcess::port() {
    const std::regex listening("demo-site listening on http://127\\.0\\.0\\.1:([0-9]+)/\n");
    while (text_.find('\n') == std::string::npos)
        if (!readSome()) return -1;
    std::smatch match;
    const std::string line = text_.substr(0, text_.find('\n') + 1);
    return std::regex_match(line, match, listening) ? std::stoi(match[1]) : -1;
}

std::optional<int> DemoSiteProcess::waitForEnd(std::chrono::milliseconds bound) {
    if (status_) return status_;
    pollfd ended{ended_.get(), POLLIN, 0};
    if (poll(&ended, 1, static_cast<int>(bound.count())) != 1) return std::nullopt;
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) status_ = status;
    return status_;
}

std::string DemoSiteProcess::output() {
    while (readSome()) {
    }
    return text_;
}

bool DemoSiteProcess::readSome() {
    pollfd readable{output_.get(), POLLIN, 0};
    if (poll(&readable, 1, patienceMs) != 1) return false;
    char buffer[4096];
    const ssize_t got = read(output_.get(), buffer, sizeof buffer);
    if (got <= 0) return false;
    text_.append(buffer, static_cast<std::size_t>(got));
    return true;
}
