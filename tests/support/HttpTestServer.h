#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kv::test {

// A loopback HTTP server on 127.0.0.1 with a free port, serving in its own thread:
//   GET  /hello            "hello"
//   GET  /status/<n>       status n, body "status <n>"
//   GET  /delay?ms=<n>     waits n ms (cut short when the server stops), body "delay <n>"
//   GET  /big?bytes=<n>    n bytes of patternByte(i)
//   POST /echo             the request body back
//   POST /form             the parsed form fields, one "key=value\n" line each, in order
//   GET  /stall            headers, then no byte until the server stops
//   GET  /chunked?bytes=<n> n bytes of patternByte(i), chunked (no length announced)
//   GET  /burst?bytes=<n>  n bytes at once, then no byte until the server stops
//   GET  /trickle          one byte every 0.5 s, for at most 20 s or until the server stops
class HttpTestServer {
public:
    static char patternByte(size_t i) { return static_cast<char>('a' + (i * 7 + i / 26) % 26); }

    HttpTestServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server_.set_tcp_nodelay(true);  // answers go out in two writes
        server_.set_keep_alive_max_count(100000);
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        server_.Get("/delay", [this](const httplib::Request& req, httplib::Response& res) {
            ++waiting_;
            int ms = std::stoi(req.get_param_value("ms"));
            waitUnlessStopping(std::chrono::milliseconds(ms));
            res.set_content("delay " + std::to_string(ms), "text/plain");
        });
        server_.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.get_param_value("bytes"));
            std::string body(n, '\0');
            for (size_t i = 0; i < n; ++i) body[i] = patternByte(i);
            res.set_content(body, "application/octet-stream");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            std::string out;
            for (const auto& [key, value] : req.params) out += key + "=" + value + "\n";
            res.set_content(out, "text/plain");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++waiting_;
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink&) {
                waitUnlessStopping(std::chrono::seconds(10));
                return false;
            });
        });
        server_.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.get_param_value("bytes"));
            res.set_chunked_content_provider(
                "application/octet-stream", [n](size_t offset, httplib::DataSink& sink) {
                    if (offset >= n) {
                        sink.done();
                        return true;
                    }
                    std::string chunk(std::min<size_t>(n - offset, 64 * 1024), '\0');
                    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = patternByte(offset + i);
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        server_.Get("/burst", [this](const httplib::Request& req, httplib::Response& res) {
            ++waiting_;
            size_t n = std::stoul(req.get_param_value("bytes"));
            res.set_chunked_content_provider(
                "text/plain", [this, n](size_t offset, httplib::DataSink& sink) {
                    if (offset == 0) return sink.write(std::string(n, 'b').data(), n);
                    waitUnlessStopping(std::chrono::seconds(10));
                    return false;
                });
        });
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            ++waiting_;
            res.set_chunked_content_provider(
                "text/plain", [this](size_t offset, httplib::DataSink& sink) {
                    if (offset >= 40) return false;
                    if (offset > 0) waitUnlessStopping(std::chrono::milliseconds(500));
                    return !stoppingNow() && sink.write("t", 1);
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        widenBacklog();
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be ignored and leave the loop blocked in accept.
        for (int i = 0; port_ > 0 && !server_.is_running() && i < 5000; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~HttpTestServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    httplib::Server& server() { return server_; }
    // How many /delay and /stall requests have reached their handlers.
    int waitingRequests() const { return waiting_; }

private:
    // The library listens with a backlog of 5; a burst of connects beyond it would lose SYNs
    // and stall a second for the retransmit. Find our listening socket and widen it.
    void widenBacklog() {
        for (int fd = 0; fd < 1024; ++fd) {
            int listening = 0;
            socklen_t len = sizeof listening;
            if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) {
                continue;
            }
            sockaddr_in addr{};
            len = sizeof addr;
            if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
                addr.sin_family == AF_INET && ntohs(addr.sin_port) == port_) {
                ::listen(fd, SOMAXCONN);
                return;
            }
        }
    }

    bool stoppingNow() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }
    void waitUnlessStopping(std::chrono::milliseconds ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        stopped_.wait_for(lock, ms, [this] { return stopping_; });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::atomic<int> waiting_{0};
};

}  // namespace kv::test
