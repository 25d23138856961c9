/*
 * Answers HTTP requests with scripted bytes from one background thread. The constructor opens a
 * loopback listener and starts run(), which polls the listener and the open connections together,
 * gathers bytes until a whole request is in, records it and hands it to the responder. The owner
 * reads the record from its own thread through requests(), under the same lock run() takes to add
 * to it. The destructor raises stop_, joins the thread and only then closes the listener, so the
 * loop never polls a closed descriptor.
 */
#include "RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace testsupport {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, a client
        // that has hung up would raise SIGPIPE and end the whole test process.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the client went away (it may refuse a long reply)
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string RawHttpServer::Request::header(const std::string& name) const {
    const std::string want = lower(name) + ":";
    // Starting at the first line break skips the request line. `start` stays on the break before
    // the line being looked at, and the last header has no break after it, so its `end` is npos
    // and substr takes the rest.
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos && start + 2 < head.size()) {
        std::size_t end = head.find("\r\n", start + 2);
        std::string line = head.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
        // rfind at position 0 is a prefix test, and the colon in `want` keeps "Content" from
        // matching "Content-Length: 5".
        if (lower(line).rfind(want, 0) == 0) {
            std::string v = line.substr(want.size());
            while (!v.empty() && v.front() == ' ') v.erase(0, 1);
            return v;
        }
        start = end;
    }
    return {};
}

std::string RawHttpServer::reply(int status, const std::string& reason, const std::string& contentType,
                                 const std::string& body, const std::string& extraHeaders) {
    std::string r = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    if (!contentType.empty()) r += "Content-Type: " + contentType + "\r\n";
    // Pasted in as it stands, so each extra header must bring its own "\r\n".
    r += extraHeaders;
    // A caller that sets Transfer-Encoding, spelled exactly so, frames the body itself, and a
    // Content-Length beside it would contradict that framing.
    if (extraHeaders.find("Transfer-Encoding") == std::string::npos)
        r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    r += "Connection: close\r\n\r\n";
    return r + body;
}

RawHttpServer::RawHttpServer(Responder responder) : responder_(std::move(responder)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back into `a`.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        // After a failure no thread runs and port() stays 0; the destructor then finds nothing to
        // join or close.
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    // Started last, since run() uses listen_ at once and port_ is read without a lock.
    thread_ = std::thread([this] { run(); });
}

RawHttpServer::~RawHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
}

std::vector<RawHttpServer::Request> RawHttpServer::requests() const {
    std::lock_guard g(lock_);
    return requests_;
}

void RawHttpServer::run() {
    struct Client {
        int fd;
        std::string in;
        bool answered = false;  // a stalled client stays here, silent
    };
    std::vector<Client> clients;
    while (!stop_) {
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        // Slot 0 is the listener, so fds[i] belongs to clients[i - 1]. A client accepted in this
        // pass has no slot yet and is first read in the next one.
        for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ++connections_;
                clients.push_back({fd, {}});
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Client& c = clients[i - 1];
            char buf[4096];
            ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n <= 0) {
                ::close(c.fd);
                // Only marked here: erasing inside the loop would shift the clients and break
                // their pairing with fds.
                c.fd = -1;
                continue;
            }
            if (c.answered) continue;  // stalled: whatever else comes is ignored
            c.in.append(buf, static_cast<std::size_t>(n));
            std::size_t headEnd = c.in.find("\r\n\r\n");
            if (headEnd == std::string::npos) continue;
            Request r;
            r.head = c.in.substr(0, headEnd);
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters
            // from 4.
            std::size_t sp1 = r.head.find(' '), sp2 = r.head.find(' ', sp1 + 1);
            r.method = r.head.substr(0, sp1);
            r.target = r.head.substr(sp1 + 1, sp2 - sp1 - 1);
            // A missing header gives an empty string, which strtoul turns into 0, so a request
            // without a body is whole at the blank line.
            std::size_t length = static_cast<std::size_t>(
                std::strtoul(r.header("Content-Length").c_str(), nullptr, 10));
            if (c.in.size() < headEnd + 4 + length) continue;
            r.body = c.in.substr(headEnd + 4, length);
            {
                // The lock is released before the responder runs, so a responder may call
                // requests(). Recording first also means a client holding its reply finds its
                // request already listed.
                std::lock_guard g(lock_);
                requests_.push_back(r);
            }
            c.answered = true;
            std::optional<std::string> answer = responder_(r);
            if (answer) {
                sendAll(c.fd, *answer);
                ::close(c.fd);
                c.fd = -1;
            }
        }
        clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                      clients.end());
    }
    for (const Client& c : clients) ::close(c.fd);
}

}  // namespace testsupport
