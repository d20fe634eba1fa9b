#include "actions/opener_launch.h"

#include <QObject>
#include <QSocketNotifier>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace {

constexpr const char* openerProgram = "xdg-open";

// Watches one started opener through its pidfd, which becomes readable when
// the process ends, so the window thread never waits for it.
class OpenerWatch : public QObject {
public:
    OpenerWatch(pid_t pid, int pidFd, QObject* context, LaunchFailure onFailure)
        : QObject(context), pid_(pid), pidFd_(pidFd), onFailure_(std::move(onFailure)) {
        notifier_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &OpenerWatch::reap);
    }
    ~OpenerWatch() override { ::close(pidFd_); }

private:
    void reap() {
        int status = 0;
        pid_t reaped;
        do {
            reaped = ::waitpid(pid_, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped == 0) return;
        const int waitError = errno;
        // The pidfd stays readable: one report per process.
        notifier_->setEnabled(false);
        deleteLater();
        if (reaped == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        onFailure_(exitReason(reaped, status, waitError));
    }

    static std::string exitReason(pid_t reaped, int status, int waitError) {
        const std::string opener = openerProgram;
        if (reaped < 0) return opener + ": " + std::strerror(waitError);
        if (WIFSIGNALED(status))
            return opener + " ended by signal " + std::to_string(WTERMSIG(status));
        return opener + " exited with " + std::to_string(WEXITSTATUS(status));
    }

    pid_t pid_;
    int pidFd_;
    QSocketNotifier* notifier_;
    LaunchFailure onFailure_;
};

// The child starts with no blocked signals, SIGPIPE at its default (the HTTP
// library ignores it here), and in a session of its own.
class SpawnAttributes {
public:
    SpawnAttributes() {
        ::posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setflags(
            &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

void launchOpener(const std::string& link, QObject* context, LaunchFailure onFailure) {
    std::string program = openerProgram;
    std::string argument = link;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const SpawnAttributes attributes;
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, openerProgram, nullptr, attributes.get(), argv, environ);
    if (error != 0) {
        onFailure(program + ": " + std::strerror(error));
        return;
    }
    // Through syscall(): Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        // A kernel without pidfds: the opener was started, its end goes unseen.
        return;
    }
    new OpenerWatch(pid, pidFd, context, std::move(onFailure));
}
