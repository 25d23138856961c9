// Web request costs: the main thread's share of a frame with requests in flight, and the backend
// answering registrations from several clients at once.
// The backend's database goes in $SPIKE_BENCH_DIR, else the current folder: run it on the disk a
// server would use, not on a memory file system.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "BlockingHttp.h"
#include "RawHttpServer.h"
#include "ServerProcess.h"
#include "platform/core/Engine.h"
#include "platform/net/WebClient.h"

namespace {

constexpr double kFrame = 1.0 / 60;

/// An engine frame (nothing else in the scene) while `inFlight` requests wait on a server that
/// has taken them and keeps quiet: the per-frame cost of the web client on the main thread.
void BM_FrameWithRequestsInFlight(benchmark::State& state) {
    const auto inFlight = static_cast<std::size_t>(state.range(0));
    testsupport::RawHttpServer silent(
        [](const testsupport::RawHttpServer::Request&) { return std::optional<std::string>(); });
    platform::Engine engine;
    auto& client = *platform::net::WebClient::get();
    client.setLimits({5, 3600, 1 << 20});
    std::vector<platform::net::WebRequest> requests;
    for (std::size_t i = 0; i < inFlight; ++i)
        requests.push_back(platform::net::post(silent.url("/api/user/create/auto"),
                                               platform::net::Form().add("game_id", 23003).add("mobile_id", i)));
    // Every request sent and waiting for its reply before the measuring starts.
    for (int i = 0; i < 2000 && silent.requests().size() < inFlight; ++i) {
        engine.frame(kFrame);
        client.waitForActivity(0.005);
    }
    if (silent.requests().size() < inFlight) state.SkipWithError("the requests never reached the server");
    for (auto _ : state) engine.frame(kFrame);
    state.counters["in_flight"] = static_cast<double>(client.inFlight());
    if (client.inFlight() != inFlight) state.SkipWithError("a request ended during the run");
}
BENCHMARK(BM_FrameWithRequestsInFlight)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

std::filesystem::path benchFolder() {
    const char* dir = std::getenv("SPIKE_BENCH_DIR");
    std::string tmpl = (std::filesystem::path(dir && *dir ? dir : ".") / "server-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

long long storedUsers(const std::filesystem::path& dir) {
    sqlite3* db = nullptr;
    long long n = -1;
    std::string file = (dir / "spike-rally-server.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(DISTINCT mobile_id) FROM users", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

/// 1,000 first registrations from 8 clients at once (or from one, for comparison), each on its own
/// kept-alive connection; the counters are the latency of one registration (median, 99th
/// percentile) and the devices that did not end up stored exactly once.
void BM_ServerRegistrations(benchmark::State& state) {
    const int kClients = static_cast<int>(state.range(0)), kPerClient = 1000 / kClients;
    const std::filesystem::path dir = benchFolder();
    testsupport::ServerProcess server;
    std::string error;
    if (!server.start(dir, {}, error)) {
        state.SkipWithError(error.c_str());
        std::filesystem::remove_all(dir);
        return;
    }
    std::vector<double> latencies;
    long long lost = 0;
    int batch = 0;
    for (auto _ : state) {
        const long long before = storedUsers(dir);
        std::vector<std::vector<double>> perClient(kClients);
        std::vector<std::thread> threads;
        std::atomic<int> failed{0};
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                testsupport::HttpClient http;
                auto& mine = perClient[static_cast<std::size_t>(c)];
                for (int i = 0; i < kPerClient; ++i) {
                    std::string form = "game_id=23003&mobile_id=b" + std::to_string(batch) + "-c" + std::to_string(c) +
                                       "-" + std::to_string(i);
                    auto t0 = std::chrono::steady_clock::now();
                    testsupport::HttpReply r = http.post(server.baseUrl() + "/api/user/create/auto", form);
                    auto t1 = std::chrono::steady_clock::now();
                    if (r.status != 200) ++failed;
                    mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
            });
        }
        for (auto& t : threads) t.join();
        for (auto& v : perClient) latencies.insert(latencies.end(), v.begin(), v.end());
        lost += kClients * kPerClient - (storedUsers(dir) - before) + failed;
        ++batch;
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    }
    state.counters["lost"] = static_cast<double>(lost);
    server.stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ServerRegistrations)->Arg(8)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
