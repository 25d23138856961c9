// spike-rally-server end to end: a child process on a free loopback port, real HTTP, its SQLite
// file read back after it stopped.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "BlockingHttp.h"
#include "ServerProcess.h"

// POSIX leaves this declaration to the program; runServer passes it on so that the child gets the
// same environment as the test.
extern char** environ;

using nlohmann::json;
using testsupport::HttpClient;
using testsupport::HttpReply;
using testsupport::ServerProcess;
using testsupport::TempDir;

namespace {

// GoogleTest makes a new fixture for each test, so no test sees another's data. Members are
// destroyed in reverse order, so the server object goes before the directory it writes to.
struct ServerTest : ::testing::Test {
    TempDir data;
    ServerProcess server;
    HttpClient http;

    void start(std::vector<std::string> args = {}) {
        std::string error;
        // A fatal assertion leaves only this helper, not the test that called it, and requires the
        // helper to return void.
        ASSERT_TRUE(server.start(data.path(), args, error)) << error;
    }
    HttpReply call(const std::string& path, const std::string& form) {
        return http.post(server.baseUrl() + path, form);
    }
    // Checks the status and parses the reply. A mismatch is recorded but does not stop the test,
    // so the caller gets the value either way.
    json callJson(const std::string& path, const std::string& form, long status = 200) {
        HttpReply r = call(path, form);
        EXPECT_EQ(r.status, status) << path << " " << form << ": " << r.body << r.error;
        // With exceptions turned off, bad JSON comes back as a discarded value, which the next
        // line reports together with the body.
        json j = json::parse(r.body, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << r.body;
        return j;
    }
    // The id goes into the form as it is, so callers must percent-encode it themselves, as in
    // "dev%20one".
    json registerDevice(const std::string& mobileId, int gameId = 23003) {
        return callJson("/api/user/create/auto", "game_id=" + std::to_string(gameId) + "&mobile_id=" + mobileId);
    }
    /// Rows of the users table, read from the file once the server has stopped.
    std::vector<std::pair<std::string, long long>> storedUsers() {
        std::vector<std::pair<std::string, long long>> rows;
        sqlite3* db = nullptr;
        std::string file = (data.path() / "spike-rally-server.db").string();
        // Read-only mode makes a missing database an error instead of creating an empty one.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT mobile_id, total_game_played FROM users ORDER BY id", -1, &s, nullptr);
        // If the query could not be prepared, s stays null, the loop is skipped and the caller
        // sees no rows.
        while (s && sqlite3_step(s) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int64(s, 1));
        sqlite3_finalize(s);
        // SQLite wants its handle closed even after a failed open, and closing a null one does
        // nothing.
        sqlite3_close(db);
        return rows;
    }
};

/// Runs the server's executable with these arguments to its end; the exit status.
int runServer(std::vector<std::string> args) {
    // By convention the first argument is the program's own path; it also serves below as the file
    // to start.
    args.insert(args.begin(), ServerProcess::executable());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, hence the loop by reference; args must not
    // change from here until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Sends the child's standard output, and then its standard error, to /dev/null so that help
    // and error texts do not clutter the test log.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 1, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    // posix_spawn returns the error number itself; in that case there is no child to wait for.
    if (rc != 0) return -1;
    // One that keeps running (it should not) is stopped after 10 s and counts as -1.
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, so the
    // exit is noticed within about 10 ms.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited > 10000) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Real exit statuses run from 0 to 255, so -1 for death by a signal cannot be mistaken for
    // one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(ServerTest, ADeviceIsRegisteredOnceAndToldTheCurrentVersion) {
    start({"--game-version", "2.0.1"});
    json first = registerDevice("dev%20one");
    EXPECT_EQ(first["message"], "User created");
    EXPECT_EQ(first["error"], false);
    EXPECT_EQ(first["statusCode"], 200);
    EXPECT_EQ(first["version"], "2.0.1");
    // Refers into first, which must therefore stay alive and unchanged while the later replies are
    // compared with it.
    const json& user = first["data"]["user"];
    for (const char* key :
         {"id", "name", "email", "created_at", "updated_at", "fcm_token", "mobile_id", "total_game_played"})
        EXPECT_TRUE(user.contains(key)) << key;
    EXPECT_TRUE(user["fcm_token"].is_null());
    EXPECT_EQ(user["mobile_id"], "dev one");
    // The reply carries the count as a string, although storedUsers reads it from the table as an
    // integer.
    EXPECT_EQ(user["total_game_played"], "0");
    EXPECT_TRUE(user["name"].is_string() && user["email"].is_string() && user["created_at"].is_string());

    json again = registerDevice("dev%20one");
    EXPECT_EQ(again["message"], "User found");
    EXPECT_EQ(again["data"]["user"]["id"], user["id"]);
    // A user is identified by game id and mobile id together: a new mobile id, or a known one
    // under game 7, must give a new user.
    EXPECT_NE(registerDevice("dev%20two")["data"]["user"]["id"], user["id"]);
    EXPECT_NE(registerDevice("dev%20one", 7)["data"]["user"]["id"], user["id"]) << "another game's device is its own";
    EXPECT_EQ(server.stop(), 0);
    // The three are "dev one" and "dev two" in the default game and "dev one" in game 7; the
    // repeated registration added no row.
    EXPECT_EQ(storedUsers().size(), 3u);
}

TEST_F(ServerTest, PlaysAndTokensSurviveARestart) {
    start();
    registerDevice("abc");
    EXPECT_EQ(callJson("/api/add/game/play", "game_id=23003&mobile_id=abc")["data"]["total_game_played"], "1");
    EXPECT_EQ(callJson("/api/add/game/play", "game_id=23003&mobile_id=abc")["data"]["total_game_played"], "2");
    // %3A is an encoded colon, so the token read back after the restart must contain a plain ":".
    json saved = callJson("/api/add/token/fcm", "game_id=23003&mobile_id=abc&fcm_token=tok%3AAPA91b_x-y");
    EXPECT_EQ(saved["error"], false);
    EXPECT_EQ(saved["statusCode"], 200);
    EXPECT_EQ(server.stop(SIGINT), 0) << "Ctrl-C is a clean stop too";

    // The second run gets the same data directory, so whatever it knows of "abc" must come from
    // the file.
    start();
    // Registering a known device returns its stored record, which is how the test reads the count
    // and token back.
    json user = registerDevice("abc")["data"]["user"];
    EXPECT_EQ(user["total_game_played"], "2");
    EXPECT_EQ(user["fcm_token"], "tok:APA91b_x-y");
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(ServerTest, BadRequestsAreAnsweredWithJsonErrors) {
    start();
    // With this device stored, the token cases that name it can fail only on the token, not with
    // 404 for an unknown device.
    registerDevice("known");
    struct Case {
        const char* path;
        std::string body;
        std::string contentType;
        long status;
    };
    const std::string form = "application/x-www-form-urlencoded";
    // Covers missing, malformed, empty, overlong, repeated and wrongly encoded fields, then
    // unknown devices and an unknown path. The id of 129 letters is a bad value (400), while the
    // one of 9000 makes the whole body too large (413).
    const Case cases[] = {
        {"/api/user/create/auto", "mobile_id=a", form, 400},
        {"/api/user/create/auto", "game_id=23003", form, 400},
        {"/api/user/create/auto", "game_id=abc&mobile_id=a", form, 400},
        {"/api/user/create/auto", "game_id=-1&mobile_id=a", form, 400},
        {"/api/user/create/auto", "game_id=23003&mobile_id=", form, 400},
        {"/api/user/create/auto", "game_id=23003&mobile_id=" + std::string(129, 'm'), form, 400},
        {"/api/user/create/auto", "game_id=23003&mobile_id=a%0Ab", form, 400},
        {"/api/user/create/auto", "game_id=23003&mobile_id=%FF", form, 400},
        {"/api/user/create/auto", "game_id=23003&mobile_id=%G1", form, 400},
        {"/api/user/create/auto", "game_id=23003&mobile_id=a&mobile_id=b", form, 400},
        {"/api/user/create/auto", R"({"game_id":23003,"mobile_id":"a"})", "application/json", 400},
        {"/api/user/create/auto", "game_id=23003&mobile_id=" + std::string(9000, 'm'), form, 413},
        {"/api/add/token/fcm", "game_id=23003&mobile_id=known", form, 400},
        {"/api/add/token/fcm", "game_id=23003&mobile_id=known&fcm_token=", form, 400},
        {"/api/add/token/fcm", "game_id=23003&mobile_id=known&fcm_token=a%20b", form, 400},
        {"/api/add/token/fcm", "game_id=23003&mobile_id=stranger&fcm_token=t", form, 404},
        {"/api/add/game/play", "game_id=23003&mobile_id=stranger", form, 404},
        {"/api/nothing", "game_id=23003&mobile_id=a", form, 404},
    };
    for (const Case& c : cases) {
        // Names the failing case in the log; the cut at 80 characters keeps the 9000-letter body
        // out of it.
        SCOPED_TRACE(std::string(c.path) + " " + c.body.substr(0, 80));
        HttpReply r = http.post(server.baseUrl() + c.path, c.body, c.contentType);
        EXPECT_EQ(r.status, c.status) << r.body;
        json j = json::parse(r.body, nullptr, false);
        // Must be fatal, because looking up a key in something that is not an object would throw.
        ASSERT_TRUE(j.is_object()) << r.body;
        EXPECT_EQ(j["error"], true);
        EXPECT_EQ(j["statusCode"], c.status);
        EXPECT_FALSE(j["message"].get<std::string>().empty());
    }
    // The same path and valid fields sent by GET must be refused too, and must not store device
    // "a".
    HttpReply getReply = http.get(server.baseUrl() + "/api/user/create/auto?game_id=23003&mobile_id=a");
    EXPECT_EQ(getReply.status, 404);
    EXPECT_EQ(json::parse(getReply.body, nullptr, false)["error"], true);
    EXPECT_EQ(server.stop(), 0);
    auto rows = storedUsers();
    ASSERT_EQ(rows.size(), 1u) << "no bad request stored anything";
    EXPECT_EQ(rows[0].first, "known");
}

// Eight clients register the same 40 devices at the same time, so first registrations of one
// device can collide. Each client must be told the same ids, and the file must hold one row for
// each device.
TEST_F(ServerTest, ConcurrentRegistrationsStoreEachDeviceOnce) {
    start();
    constexpr int kClients = 8, kDevices = 40;
    // Sized before the threads start, and each thread touches only the element at its own index,
    // so no lock is needed.
    std::vector<std::map<std::string, long long>> seen(kClients);
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            // Each thread needs its own client, since a curl handle must not be used by two
            // threads at once.
            HttpClient client;
            std::vector<int> order(kDevices);
            for (int i = 0; i < kDevices; ++i) order[static_cast<std::size_t>(i)] = i;
            // Seeding with the client number gives the clients different orders that do not change
            // from run to run.
            std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(c)));
            for (int d : order) {
                std::string id = "device-" + std::to_string(d);
                HttpReply r = client.post(server.baseUrl() + "/api/user/create/auto", "game_id=23003&mobile_id=" + id);
                json j = json::parse(r.body, nullptr, false);
                if (r.status != 200 || !j.is_object()) {
                    ++failures[static_cast<std::size_t>(c)];
                    continue;
                }
                seen[static_cast<std::size_t>(c)][id] = j["data"]["user"]["id"].get<long long>();
                // Each client adds one play to devices 0, 4, 8 and so on, so those must end at 8;
                // a lost update would leave fewer.
                if (d % 4 == 0) client.post(server.baseUrl() + "/api/add/game/play", "game_id=23003&mobile_id=" + id);
            }
        });
    }
    // The results may be read only after the threads have finished writing them.
    for (auto& t : threads) t.join();
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(failures[static_cast<std::size_t>(c)], 0);
        EXPECT_EQ(seen[static_cast<std::size_t>(c)], seen[0]) << "every client was told the same user for each device";
    }
    EXPECT_EQ(server.stop(), 0);
    auto rows = storedUsers();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kDevices));
    std::set<std::string> ids;
    for (auto& [id, plays] : rows) {
        ids.insert(id);
        // Skips the seven characters of "device-", so "device-12" gives 12.
        int d = std::stoi(id.substr(7));
        EXPECT_EQ(plays, d % 4 == 0 ? kClients : 0) << id;
    }
    // 40 rows with 40 different ids means that no device was stored twice.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kDevices));
}

// The expected statuses separate a command line that cannot be used (2) from a server that could
// not start (1).
TEST_F(ServerTest, TheCommandLineSaysWhatIsWrong) {
    EXPECT_EQ(runServer({"--help"}), 0);
    EXPECT_EQ(runServer({"--version"}), 0);
    // Ports end at 65535.
    EXPECT_EQ(runServer({"--port", "70000"}), 2);
    EXPECT_EQ(runServer({"--bind", "somewhere"}), 2);
    EXPECT_EQ(runServer({"--game-version"}), 2);
    EXPECT_EQ(runServer({"--frobnicate"}), 2);
    start();
    // The separate data directory leaves the port as the only thing the two servers compete for.
    EXPECT_EQ(runServer({"--port", std::to_string(server.port()), "--data-dir", (data.path() / "other").string()}), 1)
        << "a port in use is a clear failure";
    EXPECT_EQ(server.stop(), 0);
}
