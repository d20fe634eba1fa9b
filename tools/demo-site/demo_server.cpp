#include "tools/demo-site/demo_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>

#include "tools/demo-site/demo_pages.h"

namespace {

constexpr const char* host = "127.0.0.1";

// A connection holds a worker from the moment it is accepted until it is
// closed, also while its client sends nothing. cpp-httplib's default pool (8
// workers on a small machine) was shut by eight clients that sent half a
// request; this many leave room for dozens of them beside everyone else.
constexpr std::size_t workerCount = 128;
// How long one read of a request or one write of an answer may wait, and how
// long a kept connection may sit idle: no slow client holds a worker longer.
constexpr std::chrono::seconds ioTimeout{3};
constexpr time_t keepAliveSeconds = 3;
constexpr std::size_t requestsPerConnection = 100;
// The routes answer GET only, but a body sent with another method is read
// before its 404: bound it.
constexpr std::size_t largestBody = 64 * 1024;

// cpp-httplib's default sets SO_REUSEPORT, with which a second demo-site
// would share the port instead of failing; SO_REUSEADDR alone still allows
// a quick restart.
void exclusivePort(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

DemoServer::DemoServer() {
    // The response goes out as separate writes; without this, a client that
    // keeps its connection open waits for a delayed ACK on every page.
    server_.set_tcp_nodelay(true);
    server_.set_socket_options(exclusivePort);
    server_.set_read_timeout(ioTimeout);
    server_.set_write_timeout(ioTimeout);
    server_.set_keep_alive_timeout(keepAliveSeconds);
    server_.set_keep_alive_max_count(requestsPerConnection);
    server_.set_payload_max_length(largestBody);
    server_.new_task_queue = [] { return new httplib::ThreadPool(workerCount); };
    addDemoRoutes(server_);
}

DemoServer::~DemoServer() {
    const socket_t socket = stoppedSocket_.load();
    if (socket != INVALID_SOCKET) close(socket);
}

int DemoServer::bind(int port) {
    const int bound =
        port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
    // cpp-httplib listens with a queue of 5: a burst of clients beyond it
    // would wait for their connection to be retried.
    if (bound >= 0) listen(server_.socket(), SOMAXCONN);
    return bound;
}

bool DemoServer::serve() {
    const bool served = server_.listen_after_bind();
    // A loop that failed has closed its socket without taking it: take it, so
    // that a later stop() leaves that number alone.
    if (!served) server_.takeSocket();
    return served;
}

void DemoServer::stop() {
    const socket_t socket = server_.takeSocket();
    if (socket == INVALID_SOCKET) return;
    // The loop finds no socket when it starts or comes round again, and
    // shutdown() wakes an accept() that waits on it now.
    shutdown(socket, SHUT_RDWR);
    stoppedSocket_ = socket;
}
