#include "tests/app/child_process.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

// Children are started with posix_spawn, not QProcess: QProcess runs code of
// its own in the child before exec, in the test's memory (clone with CLONE_VM),
// and under the thread sanitizer that code ran the sanitizer's hooks beside the
// test's server threads, which now and then corrupted the sanitizer's state.
// posix_spawn's child runs only the C library's own steps.

namespace {

using namespace std::chrono_literals;

constexpr auto timeLimit = 60s;

// The argument or environment strings and the null-ended array of pointers
// into them that exec takes.
class CStringList {
public:
    explicit CStringList(const QStringList& list) {
        for (const QString& item : list) strings_.push_back(item.toStdString());
        for (std::string& item : strings_) pointers_.push_back(item.data());
        pointers_.push_back(nullptr);
    }
    char* const* get() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

struct FileActions {
    FileActions() { ::posix_spawn_file_actions_init(&actions); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions); }
    posix_spawn_file_actions_t actions;
};

struct SpawnAttributes {
    SpawnAttributes() {
        ::posix_spawnattr_init(&attributes);
        // The child starts as from a shell: no signal blocked, SIGPIPE as by default.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigmask(&attributes, &none);
        ::posix_spawnattr_setsigdefault(&attributes, &defaults);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes); }
    posix_spawnattr_t attributes;
};

struct Pipe {
    Pipe() {
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) ends = {-1, -1};
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int end) {
        if (ends[end] >= 0) ::close(ends[end]);
        ends[end] = -1;
    }
    std::array<int, 2> ends{};
};

// Reads both pipes until the child has ended and what it wrote is read, or
// the time limit passes; returns whether the child ended in time. A process
// the child left behind may hold the pipes open, so the child's end counts,
// not the pipes' close.
bool readUntilEnded(int childEnded, Pipe& output, Pipe& errors, std::string& out, std::string& err,
                    std::chrono::steady_clock::time_point deadline) {
    std::array<pollfd, 3> polled{pollfd{output.ends[0], POLLIN, 0},
                                 pollfd{errors.ends[0], POLLIN, 0}, pollfd{childEnded, POLLIN, 0}};
    std::array<std::string*, 2> into{&out, &err};
    bool ended = false;
    while (polled[0].fd >= 0 || polled[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!ended && left <= 0ms) return false;
        // Once the child has ended, only what is already in the pipes is read.
        const int ready = ::poll(polled.data(), polled.size(), ended ? 0 : int(left.count()));
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0 && ended) break;
        if (polled[2].revents != 0) {
            ended = true;
            polled[2].fd = -1;
        }
        for (std::size_t i = 0; i < into.size(); ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
            if (got > 0)
                into[i]->append(buffer, std::size_t(got));
            else if (got == 0 || errno != EINTR)
                polled[i].fd = -1;
        }
    }
    if (ended) return true;
    // Both pipes closed: the child is ending or has ended.
    pollfd child{childEnded, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left > 0ms && ::poll(&child, 1, int(left.count())) == 1;
}

}  // namespace

ChildRun runChild(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    ChildRun run;
    Pipe output;
    Pipe errors;
    FileActions files;
    ::posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&files.actions, output.ends[1], 1);
    ::posix_spawn_file_actions_adddup2(&files.actions, errors.ends[1], 2);
    SpawnAttributes attributes;
    CStringList argv(QStringList{program} + arguments);
    CStringList envp(environment.toStringList());
    const std::string path = program.toStdString();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, path.c_str(), &files.actions, &attributes.attributes,
                                      argv.get(), envp.get());
    output.closeEnd(1);
    errors.closeEnd(1);
    if (failed != 0) {
        run.errors = "cannot start " + path + ": " + std::strerror(failed);
        return run;
    }
    const int childEnded = int(::syscall(SYS_pidfd_open, pid, 0));
    run.finished = childEnded >= 0 && readUntilEnded(childEnded, output, errors, run.output,
                                                     run.errors, start + timeLimit);
    if (childEnded >= 0) ::close(childEnded);
    if (!run.finished) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    run.crashed = WIFSIGNALED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const QByteArray& line : QByteArray::fromStdString(run.output).split('\n'))
        if (!line.isEmpty()) run.lines.push_back(line.toStdString());
    return run;
}
QProcessEnvironment childEnvironment(const QTemporaryDir& home, const QString& platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy", "https_proxy",
          "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    // Private to the user, as Qt wants it; Qt warns on stderr without one.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return environment;
}

void writeSettings(const QTemporaryDir& home, const std::string& lines) {
    const QString folder = home.filePath(QStringLiteral("config/vantrel"));
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/vantrel.conf"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::fromStdString(lines));
}
