// A tiny HTTP server on 127.0.0.1 for the replies a real backend rarely gives: it hands each
// request to a responder that returns the exact reply bytes, or nothing at all to stall (the
// connection stays open and silent until the server stops). One thread; one request per
// connection.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RawHttpServer {
public:
    struct Request {
        std::string method, target;
        std::string head;  ///< request line and headers, as received
        std::string body;
        /// The header's value (name matched regardless of case), or empty.
        std::string header(const std::string& name) const;
    };
    /// The reply bytes; std::nullopt stalls.
    using Responder = std::function<std::optional<std::string>(const Request&)>;

    explicit RawHttpServer(Responder responder);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    /// Requests received so far, whole ones only.
    std::vector<Request> requests() const;
    /// Connections accepted so far.
    int connections() const { return connections_; }

    /// "HTTP/1.1 <status> <reason>", the headers, Content-Length, the body; the connection closes.
    static std::string reply(int status, const std::string& reason, const std::string& contentType,
                             const std::string& body, const std::string& extraHeaders = {});

private:
    void run();

    Responder responder_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace testsupport
