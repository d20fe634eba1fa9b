// The demo site's HTTP server on 127.0.0.1: the demo routes, bounds that keep
// clients which send slowly, or not at all, from holding every worker, and a
// stop that holds whenever it comes, also before the server's loop runs.
#pragma once

#include <httplib.h>

#include <atomic>

class DemoServer {
public:
    DemoServer();
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Listens on 127.0.0.1:`port`, 0 for any free port; the port taken, or -1.
    int bind(int port);
    // Accepts and answers until stop(), and returns at once when stop() came
    // first. False when the loop ended on a failure of its own.
    bool serve();
    // Ends serve(), or keeps it from starting; from any thread, at any time
    // after bind().
    void stop();

private:
    // cpp-httplib's own stop() does nothing until its loop has started; the
    // listening socket it guards is open to a subclass.
    class Listener : public httplib::Server {
    public:
        socket_t socket() const { return svr_sock_; }
        socket_t takeSocket() { return svr_sock_.exchange(INVALID_SOCKET); }
    };

    Listener server_;
    // Shut down by stop() and closed only here, at the end: closed at once,
    // its number could be reused before the loop's accept() got to it.
    std::atomic<socket_t> stoppedSocket_{INVALID_SOCKET};
};
