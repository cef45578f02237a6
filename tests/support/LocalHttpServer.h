#pragma once
// A real HTTP server on 127.0.0.1 with a free port, for tests of code that makes requests.
// Routes are set before Start(); the server thread stops in the destructor. State that the
// routes use must outlive the server (declare it before the server).
//
// Under ThreadSanitizer the server handles requests on one thread, one request per
// connection: the packaged library is built without the sanitizer, and its handler threads
// share function-local statics through guard checks the sanitizer cannot see, which it
// reports as races inside the library. Our own code (the client, the route handlers) is still
// checked across threads.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace ballast::testing {

class LocalHttpServer {
public:
    httplib::Server Server;

    void Start() {
        Server.set_tcp_nodelay(true);  // else headers and body wait on delayed ACKs
#if defined(__SANITIZE_THREAD__)
        Server.new_task_queue = [] { return new httplib::ThreadPool(1); };
        // A kept-alive connection would hold the only handler thread while others wait.
        Server.set_keep_alive_max_count(1);
#endif
        _port = Server.bind_to_any_port("127.0.0.1");
        if (_port <= 0)
            throw std::runtime_error("LocalHttpServer: no free port");
        _thread = std::thread([this] { Server.listen_after_bind(); });
        while (!Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LocalHttpServer() {
        Stop();
    }

    /// Stops listening and waits for the handler threads; no route runs after it returns.
    void Stop() {
        Server.stop();
        if (_thread.joinable())
            _thread.join();
    }

    int Port() const {
        return _port;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    /// An address on which nothing listens: a port that was just bound and released.
    static std::string RefusedUrl(const std::string& path) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("LocalHttpServer: cannot probe for a free port");
        ::close(fd);  // bound but never listening, now released: connecting is refused
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + path;
    }

private:
    int _port = 0;
    std::thread _thread;
};

}  // namespace ballast::testing
