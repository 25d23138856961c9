// Requests against real HTTP servers on 127.0.0.1: a raw one for the odd replies, the game's own
// backend for the real thing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RawHttpServer.h"
#include "ServerProcess.h"
#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/WebClient.h"

using namespace platform;
using namespace platform::net;
using testsupport::RawHttpServer;

namespace {

constexpr double kFrame = 1.0 / 60;

// The engine is held by pointer so that a test can destroy it midway with reset(). client() asks
// WebClient::get() anew at each call and dereferences the answer, so use it only while the engine
// lives.
struct WebClientTest : ::testing::Test {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    WebClient& client() { return *WebClient::get(); }

    /// Frames until the request is done, resting up to 10 ms between frames for the sockets;
    /// gives up after `maxFrames` (a bound on the loop, not a time the test checks).
    int runUntilDone(const WebRequest& r, int maxFrames = 3000) {
        int n = 0;
        // A request that is already done costs no frame and returns 0. Otherwise each pass runs a
        // frame and then rests, so the default bound allows at most about 3000 x 10 ms = 30 s of
        // resting.
        while (!r.isDone() && n < maxFrames) {
            engine->frame(kFrame);
            client().waitForActivity(0.01);
            ++n;
        }
        // EXPECT rather than ASSERT: a request that overruns marks the test failed, but the caller
        // carries on and its own checks still run.
        EXPECT_TRUE(r.isDone()) << r.url() << " still in flight after " << maxFrames << " frames";
        return n;
    }
};

/// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    // The address is zeroed, so bind() is given port 0 and the kernel picks a free one.
    // getsockname() then reads which it was, and close() gives it up so that a connection there
    // finds no listener.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace

TEST_F(WebClientTest, OddRepliesAreReadAsTheyCame) {
    // U+FFFD, the replacement character, in UTF-8. In the invalid case the lone FF byte becomes
    // one of these and the cut-off sequence E4 B8 becomes another, so three bad bytes give two
    // characters.
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string json404 = R"({"message":"no such user","error":true,"statusCode":404})";
    const std::string html = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    // 1 << 20 = 1048576 bytes, the very figure in the "larger than" error: this size must still
    // pass, and one byte more must fail.
    const std::string megabyte(1 << 20, 'x');
    struct Case {
        const char* name;
        Method method;
        std::string reply;
        long status;
        std::string text;
        // Only a part of the error is compared, so the rest of its wording may change.
        std::string errorHas;  // empty: no error
    };
    // An HTTP error keeps its status and body and gets the status line as its error; an oversized
    // reply loses both, ending with status 0 and no text although the server said 200. The chunked
    // case sends hex 100000 = 1048576 bytes and then a chunk of 1, so the excess shows only while
    // the body is arriving.
    const Case cases[] = {
        {"204 empty", Method::Post, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", 204, "", ""},
        {"404 json", Method::Post, RawHttpServer::reply(404, "Not Found", "application/json", json404), 404, json404,
         "HTTP/1.1 404 Not Found"},
        {"500 html get", Method::Get, RawHttpServer::reply(500, "Internal Server Error", "text/html", html), 500, html,
         "HTTP/1.1 500 Internal Server Error"},
        {"500 html post", Method::Post, RawHttpServer::reply(500, "Internal Server Error", "text/html", html), 500,
         html, "HTTP/1.1 500 Internal Server Error"},
        {"invalid utf-8", Method::Get, RawHttpServer::reply(200, "OK", "application/json", "{\"m\":\"\xFF\xE4\xB8\"}"),
         200, "{\"m\":\"" + fffd + fffd + "\"}", ""},
        {"1 MB exactly", Method::Get, RawHttpServer::reply(200, "OK", "text/plain", megabyte), 200, megabyte, ""},
        {"over 1 MB announced", Method::Get, RawHttpServer::reply(200, "OK", "text/plain", megabyte + "y"), 0, "",
         "larger than 1048576 bytes"},
        {"over 1 MB chunked", Method::Get,
         RawHttpServer::reply(200, "OK", "text/plain", "", "Transfer-Encoding: chunked\r\n") + "100000\r\n" + megabyte +
             "\r\n1\r\ny\r\n0\r\n\r\n",
         0, "", "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server([&](const RawHttpServer::Request&) { return std::optional<std::string>(c.reply); });
        // Optional, so that a callback that never came is told apart from one that brought an
        // empty result.
        std::optional<WebResult> heard;
        int calls = 0;
        auto done = [&](const WebResult& r) {
            heard = r;
            ++calls;
        };
        WebRequest r = c.method == Method::Get ? get(server.url("/page"), done)
                                               : post(server.url("/api/x"), Form().add("a", "1"), done);
        runUntilDone(r);
        ASSERT_TRUE(heard);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(heard->status, c.status);
        // Success means 2xx: the empty 204 counts, while the 0 of an oversized reply does not.
        EXPECT_EQ(heard->success(), c.status >= 200 && c.status < 300);
        // Sizes are compared first and the texts only as a bool, so a mismatch does not print a
        // megabyte into the test log.
        EXPECT_EQ(heard->text.size(), c.text.size());
        EXPECT_TRUE(heard->text == c.text);
        if (c.errorHas.empty()) EXPECT_EQ(heard->error, "");
        else EXPECT_NE(heard->error.find(c.errorHas), std::string::npos) << heard->error;
        EXPECT_EQ(r.result().status, heard->status) << "the handle reads the same result";
    }
}

TEST_F(WebClientTest, TheFormArrivesAsExactBytesInFieldOrder) {
    RawHttpServer server([](const RawHttpServer::Request&) {
        return std::optional<std::string>(RawHttpServer::reply(200, "OK", "application/json", "{}"));
    });
    Form form;
    // The values hold characters that would break a form body if sent raw. A space must become %20
    // and not "+", "&" and "=" must not split the field, and the two UTF-8 bytes of "é" are
    // escaped one by one as %C3%A9.
    form.add("game_id", 23003).add("mobile_id", "dev id&x=y").add("fcm_token", "a+b/c:é");
    // The first request is finished before the second starts, which fixes their order in
    // server.requests().
    runUntilDone(post(server.url("/api/add/token/fcm"), form));
    runUntilDone(get(server.url("/api/ping?x=1")));
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/api/add/token/fcm");
    EXPECT_EQ(seen[0].body, "game_id=23003&mobile_id=dev%20id%26x%3Dy&fcm_token=a%2Bb%2Fc%3A%C3%A9");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].header("Content-Length"), std::to_string(seen[0].body.size()));
    // libcurl can add an Expect header to a post by itself, so its absence is worth checking along
    // with the other two.
    for (const char* absent : {"Cookie", "Expect", "Authorization"}) EXPECT_EQ(seen[0].header(absent), "") << absent;
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].target, "/api/ping?x=1");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[1].header("Content-Type"), "");
}

TEST_F(WebClientTest, AServerThatNeverAnswersEndsAsAFailureWhileFramesGoOn) {
    // The server below accepts the request and stays silent, so only these limits can end it;
    // short ones do so well within the frames runUntilDone allows.
    client().setLimits({0.2, 0.4, 1 << 20});
    RawHttpServer server([](const RawHttpServer::Request&) { return std::optional<std::string>(); });
    bool called = false;
    WebRequest r = post(server.url("/api/user/create/auto"), Form().add("game_id", 23003), [&](const WebResult& res) {
        called = true;
        EXPECT_EQ(res.status, 0);
    });
    const int before = Time::frameCount();
    runUntilDone(r);
    EXPECT_TRUE(called);
    EXPECT_EQ(server.requests().size(), 1u) << "the request reached the server, which kept quiet";
    // Each pass rests at most 10 ms, so a wait of some tenths of a second spans tens of frames. A
    // client that blocked inside a frame would count only a few.
    EXPECT_GT(Time::frameCount() - before, 3) << "frames ran while the request waited";
    EXPECT_EQ(r.result().status, 0);
    EXPECT_NE(r.result().error.find("timed out"), std::string::npos) << r.result().error;
    EXPECT_EQ(r.result().text, "");
}

TEST_F(WebClientTest, NoServerIsStatusZeroWithAReason) {
    WebRequest r = get("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    runUntilDone(r);
    EXPECT_EQ(r.result().status, 0);
    EXPECT_FALSE(r.result().success());
    EXPECT_EQ(r.result().text, "");
    EXPECT_FALSE(r.result().error.empty());
}

TEST_F(WebClientTest, PlainHttpBeyondThisMachineIsRefusedWithALogLine) {
    // Created before the post, so the warning is caught whether it is written by the call or by
    // the frame after it.
    LogCapture log;
    bool called = false;
    WebRequest r = post("http://backend.example.com/api/user/create/auto", Form().add("game_id", 23003),
                        [&](const WebResult&) { called = true; });
    EXPECT_FALSE(r.isDone()) << "refused requests end in a frame too, like every other";
    EXPECT_FALSE(called);
    // A single frame has to be enough, as there is no reply to wait for.
    engine->frame(kFrame);
    EXPECT_TRUE(called);
    EXPECT_EQ(r.result().status, 0);
    EXPECT_NE(r.result().error.find("refused"), std::string::npos);
    EXPECT_TRUE(log.containsLevel(LogLevel::Warning, "Web request refused: POST http://backend.example.com/"));
}

TEST_F(WebClientTest, CompletionsComeOnceInAFrameAndMayStartMoreRequests) {
    // Echoing the target as the body lets the callbacks record which request they were called for.
    RawHttpServer server([](const RawHttpServer::Request& req) {
        return std::optional<std::string>(RawHttpServer::reply(200, "OK", "text/plain", req.target));
    });
    std::vector<std::string> heard;
    // Declared outside the callback so that the handle assigned there can still be waited on. It
    // means something only once the first request has completed, hence the order of the two waits
    // below.
    WebRequest second;
    WebRequest first = get(server.url("/one"), [&](const WebResult& r) {
        EXPECT_TRUE(Engine::current().inFrame());
        heard.push_back(r.text);
        second = get(server.url("/two"), [&](const WebResult& r2) { heard.push_back(r2.text); });
    });
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    runUntilDone(first);
    runUntilDone(second);
    // Further frames give a completion delivered twice the chance to show up.
    for (int i = 0; i < 5; ++i) engine->frame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"/one", "/two"}));
}

TEST_F(WebClientTest, StoppingTheEngineCancelsWhatIsInFlight) {
    RawHttpServer server([](const RawHttpServer::Request&) { return std::optional<std::string>(); });
    bool called = false;
    WebRequest r = get(server.url("/slow"), [&](const WebResult&) { called = true; });
    for (int i = 0; i < 3; ++i) engine->frame(kFrame);
    ASSERT_FALSE(r.isDone());
    // Destroying the engine ends the request on the spot. The handle outlives it and still reads a
    // result, but the callback is not called, unlike after a timeout or a refusal.
    engine.reset();
    EXPECT_TRUE(r.isDone());
    EXPECT_EQ(r.result().status, 0);
    EXPECT_NE(r.result().error.find("cancelled"), std::string::npos);
    EXPECT_FALSE(called);
    // Done as soon as it is made, whereas a request refused while an engine runs waits for the
    // next frame.
    WebRequest after = get(server.url("/after"));
    EXPECT_TRUE(after.isDone()) << "without an engine nothing is sent";
    EXPECT_EQ(after.result().status, 0);
}

TEST_F(WebClientTest, TheConsoleWaitsForTheNetworkAndListsRequests) {
    // Has to come before the lookups below, which would otherwise not find "net_idle".
    registerNetAutomation();
    const Automation::Condition* idle = Automation::condition("net_idle");
    const Automation::Pause* pause = Automation::realTimePause("net_idle");
    ASSERT_TRUE(idle && pause);
    std::string error;
    EXPECT_TRUE((*idle)({}, error)) << "nothing in flight";

    RawHttpServer server([](const RawHttpServer::Request& req) -> std::optional<std::string> {
        if (req.target == "/stall") return std::nullopt;
        return RawHttpServer::reply(201, "Created", "application/json", "{}");
    });
    client().setLimits({0.2, 0.3, 1 << 20});
    WebRequest stalled = get(server.url("/stall"));
    WebRequest quick = post(server.url("/quick"), Form());
    EXPECT_FALSE((*idle)({}, error));
    // Parses a new dump at each call, so a value kept from it is a snapshot that does not follow
    // later changes.
    auto dump = [] { return nlohmann::json::parse(Automation::dumpSections("net").front()()); };
    EXPECT_EQ(dump()["inFlight"].size(), 2u);

    int frames = 0;
    // The condition is tried before each frame and the pause taken after it, which gives the
    // sockets real time to progress between frames of fixed length.
    while (!(*idle)({}, error) && frames < 3000) {
        engine->frame(kFrame);
        (*pause)(kFrame);
        ++frames;
    }
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(stalled.isDone() && quick.isDone());
    auto net = dump();
    EXPECT_EQ(net["inFlight"].size(), 0u);
    ASSERT_EQ(net["finished"].size(), 2u);
    // "/quick" was started second but is answered at once, while "/stall" has to run into its
    // limit. That also makes the stalled request the "last" one, with status 0.
    EXPECT_EQ(net["finished"][0]["url"], server.url("/quick")) << "listed in the order they ended";
    EXPECT_EQ(net["finished"][0]["status"], 201);
    EXPECT_EQ(net["finished"][0]["method"], "POST");
    EXPECT_EQ(net["last"]["status"], 0);
    EXPECT_FALSE(net["last"].contains("text")) << "the game's replies are not shown";
    // False alone means "not yet"; false with an error text means the condition was called
    // wrongly. The empty error after the loop relies on the same distinction.
    EXPECT_FALSE((*idle)({"5"}, error));
    EXPECT_FALSE(error.empty()) << "net_idle takes no arguments but the timeout";
}

TEST_F(WebClientTest, TheGamesOwnBackendRegistersADevice) {
    // Declared before the backend so that it is destroyed after it: the directory outlasts the
    // server process using it.
    testsupport::TempDir data;
    testsupport::ServerProcess backend;
    std::string error;
    ASSERT_TRUE(backend.start(data.path(), {"--game-version", "1.2.3"}, error)) << error;
    // The slash at the end is deliberate: the path appended to backendBase() below starts with one
    // too, and the joined URL must still reach the endpoint.
    Settings::set("backend", backend.baseUrl() + "/");
    WebRequest r = post(backendBase() + "/api/user/create/auto", Form().add("game_id", 23003).add("mobile_id", "d 1"));
    runUntilDone(r);
    // Cleared before the next ASSERT, which would leave the test at once on failure and let the
    // setting leak into later tests.
    Settings::set("backend", "");
    ASSERT_EQ(r.result().status, 200) << r.result().error;
    auto reply = nlohmann::json::parse(r.result().text);
    EXPECT_EQ(reply["version"], "1.2.3");
    EXPECT_EQ(reply["data"]["user"]["mobile_id"], "d 1");
    EXPECT_EQ(backend.stop(), 0);
}

TEST(CurlLibraryTest, ALibraryThatCannotServeSaysWhyAndStaysUnloaded) {
    struct Case {
        const char* soname;
        const char* whyHas;
    };
    // Two ways to fail: a name the loader cannot find, and a real library that loads but lacks
    // curl's functions.
    const Case cases[] = {
        {"libspike-no-such-curl.so.4", "libspike-no-such-curl.so.4 could not be loaded"},
        {"libm.so.6", "libm.so.6 cannot be used: it has no curl_global_init"},
    };
    for (const Case& c : cases) {
        platform::net::detail::CurlApi api;
        std::string why;
        EXPECT_FALSE(platform::net::detail::loadCurl(c.soname, api, why)) << c.soname;
        EXPECT_NE(why.find(c.whyHas), std::string::npos) << why;
        // A failed load must not leave a usable-looking entry in the caller's table.
        EXPECT_EQ(api.easy_init, nullptr) << c.soname;
    }
    // The same call with the real library name shows that the failures above come from the names
    // given, not from loadCurl refusing everything.
    platform::net::detail::CurlApi api;
    std::string why;
    EXPECT_TRUE(platform::net::detail::loadCurl(platform::net::detail::kCurlLibrary, api, why)) << why;
    EXPECT_NE(api.multi_poll, nullptr);
}
