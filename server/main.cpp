// spike-rally-server: the game's backend on cpp-httplib, its records in SQLite.
#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "server/Api.h"
#include "server/Options.h"
#include "server/UserStore.h"

namespace {

/// Form bodies are a few hundred bytes; anything past this is refused before it is read.
constexpr std::size_t kMaxBodyBytes = 8 * 1024;
constexpr int kWorkers = 16;

std::mutex g_logLock;

void logLine(const std::string& line) {
    std::lock_guard lock(g_logLock);
    std::cerr << "spike-rally-server: " << line << '\n';
}

bool isLoopback(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return address == "::1";
}

const char* reasonFor(int status) {
    switch (status) {
        case 400: return "bad request";
        case 404: return "no such endpoint";
        case 405: return "method not allowed";
        case 413: return "the request body is too large";
        case 414: return "the address is too long";
        case 431: return "the request headers are too large";
        default: return "the request failed";
    }
}

}  // namespace

int main(int argc, char** argv) {
    server::ParsedOptions parsed = server::parseOptions({argv + 1, argv + argc}, SPIKE_VERSION);
    if (!parsed.error.empty()) {
        std::cerr << "spike-rally-server: " << parsed.error << '\n';
        return 2;
    }
    const server::Options& o = parsed.options;
    if (o.help) {
        std::cout << server::usage();
        return 0;
    }
    if (o.version) {
        std::cout << "spike-rally-server " << SPIKE_VERSION << '\n';
        return 0;
    }

    // SIGINT and SIGTERM are taken by one waiting thread (below), never by a worker mid-write.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    const std::filesystem::path dataDir = o.dataDir.empty() ? server::defaultDataDir() : o.dataDir;
    server::UserStore store;
    std::string error;
    if (!store.open(dataDir, error)) {
        std::cerr << "spike-rally-server: " << error << '\n';
        return 1;
    }
    server::Api api(store, o.gameVersion);
    const bool quiet = o.quiet;

    httplib::Server http;
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http.set_payload_max_length(kMaxBodyBytes);
    // httplib's default also sets SO_REUSEPORT, which lets a second server bind the same port and
    // quietly take half the requests; a port in use must be an error instead.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A reply goes out as headers and body in two writes; without this the second waits for the
    // client's delayed acknowledgement (about 40 ms per request on a kept-alive connection).
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(1000);
    // An idle kept-alive connection holds a worker until this runs out, and a stop waits for it.
    http.set_keep_alive_timeout(1);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    auto endpoint = [&api, quiet](const httplib::Request& req, httplib::Response& res) {
        server::ApiReply reply = api.handle(req.path, req.get_header_value("Content-Type"), req.body);
        res.status = reply.status;
        res.set_content(reply.body, "application/json; charset=utf-8");
        if (!quiet) logLine(req.method + " " + req.path + " " + std::to_string(reply.status) + " " + reply.note);
    };
    for (const char* path : {"/api/user/create/auto", "/api/add/game/play", "/api/add/token/fcm"})
        http.Post(path, endpoint);
    // Whatever httplib answers by itself (no route, a body too large, a bad request line) is JSON
    // too.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([quiet](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string message = reasonFor(res.status);
            if (res.status == 404) message += ": " + req.method + " " + req.path;
            res.set_content(server::Api::errorBody(res.status, message), "application/json; charset=utf-8");
            if (!quiet) logLine(req.method + " " + req.path + " " + std::to_string(res.status) + " " + message);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        logLine(req.method + " " + req.path + " failed: " + what);
        res.status = 500;
        res.set_content(server::Api::errorBody(500, "the server failed"), "application/json; charset=utf-8");
    });

    int port = o.port;
    if (port == 0) {
        port = http.bind_to_any_port(o.bind);
    } else if (!http.bind_to_port(o.bind, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::cerr << "spike-rally-server: cannot listen on " << o.bind << " port " << o.port
                  << " (in use, or not an address of this machine)\n";
        return 1;
    }
    const std::string host = o.bind.find(':') != std::string::npos ? "[" + o.bind + "]" : o.bind;
    std::cout << "listening on http://" << host << ":" << port << std::endl;
    logLine("data in " + (dataDir / server::UserStore::kFileName).string() + "; game version " + o.gameVersion);
    if (!isLoopback(o.bind))
        logLine(
            "warning: serving plain http beyond this machine; the game only speaks https to other "
            "hosts, so put "
            "a TLS front in place");

    std::atomic<bool> listenEnded{false};
    std::atomic<bool> stopping{false};
    std::thread watcher([&] {
        int sig = 0;
        sigwait(&stops, &sig);
        if (listenEnded) return;  // woken by main on the way out
        stopping = true;
        logLine(std::string("stopping (") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ")");
        // A signal that lands before the accept loop has started must still stop it.
        while (!listenEnded) {
            http.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool listened = http.listen_after_bind();
    listenEnded = true;
    if (!stopping) pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    store.close();
    if (!stopping) {
        std::cerr << "spike-rally-server: the server stopped unexpectedly\n";
        return 1;
    }
    logLine("stopped");
    return listened || stopping ? 0 : 1;
}
