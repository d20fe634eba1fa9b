// demo-site: a local stand-in for the search site, for manual runs and tests.
//
//   demo-site [port]    listens on 127.0.0.1:8765, or on `port` (0: any free one)
//   demo-site --help    prints the usage

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/command_line.h"
#include "text/diagnostic_text.h"
#include "tools/demo-site/demo_server.h"

namespace {

constexpr const char* host = "127.0.0.1";
constexpr int defaultPort = 8765;

constexpr const char* usage =
    "usage: demo-site [port]\n"
    "Serves made-up search results on 127.0.0.1, port 8765 unless `port` names\n"
    "another from 0 to 65535; 0 takes any free port. SIGINT or SIGTERM stops it.\n";

struct PortLine {
    std::optional<int> port;  // nothing for --help
    std::string error;        // why the line is refused; empty when it is not
};

PortLine readPortLine(const std::vector<std::string>& arguments) {
    const ParsedArguments parsed = parseArguments(arguments, {}, 1);
    if (!parsed.error.empty() || parsed.answer == helpOption) return {std::nullopt, parsed.error};
    if (parsed.positional.empty()) return {defaultPort, {}};
    const std::string_view text = parsed.positional.front();
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return {std::nullopt, "the port must be a number from 0 to 65535"};
    return {port, {}};
}

// SIGINT and SIGTERM, blocked in this thread before anything else runs, so
// that every thread started later has them blocked too: a stop signal that
// comes at any moment waits, pending, until StopSignalWatch takes it, and no
// thread is ever interrupted by one. A shell starts a background job with
// SIGINT ignored; the default comes back so that `kill -INT` still counts.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    return signals;
}

// Takes the first stop signal on a thread of its own and stops the server
// with it, whether its loop runs yet or not.
class StopSignalWatch {
public:
    StopSignalWatch(const sigset_t& signals, DemoServer& server)
        : thread_([this, signals, &server] {
              int received = 0;
              sigwait(&signals, &received);
              if (ending_) return;
              signalled_ = true;
              server.stop();
          }) {}
    // A loop that ended on its own leaves the thread waiting: wake it with a
    // signal it waits for, sent to it alone.
    ~StopSignalWatch() {
        ending_ = true;
        if (!signalled_) pthread_kill(thread_.native_handle(), SIGTERM);
        thread_.join();
    }
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

    bool signalled() const { return signalled_; }

private:
    std::atomic<bool> ending_{false};
    std::atomic<bool> signalled_{false};
    std::thread thread_;  // last: it starts once the flags exist
};

}  // namespace

int main(int argc, char** argv) {
    const sigset_t stopSignals = blockStopSignals();
    const PortLine line = readPortLine({argv + 1, argv + argc});
    if (!line.error.empty()) {
        // The fault quotes the argument, which may hold anything.
        std::cerr << "demo-site: " << escapedText(line.error) << '\n' << usage;
        return usageErrorExitCode;
    }
    if (!line.port) {
        std::cout << usage;
        return 0;
    }
    DemoServer server;
    const int port = server.bind(*line.port);
    if (port < 0) {
        std::cerr << "demo-site: cannot listen on " << host << ":" << *line.port << "\n";
        return 1;
    }
    // Connections wait in the socket's queue from here on, and a stop signal
    // from here on is taken by the watch.
    std::cout << "demo-site listening on http://" << host << ":" << port << "/" << std::endl;
    StopSignalWatch watch(stopSignals, server);
    server.serve();
    if (!watch.signalled()) {
        std::cerr << "demo-site: stopped accepting connections on " << host << ":" << port << "\n";
        return 1;
    }
    std::cout << "demo-site stopped" << std::endl;
    return 0;
}
