// The account at launch and the play reports: against the game's own backend for the real path,
// and a raw test server for the replies it rarely gives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "OnlineFixture.h"
#include "ServerProcess.h"
#include "game/services/UserModel.h"
#include "platform/net/Form.h"
#include "platform/sdk/push/PushService.h"

using testsupport::RawHttpServer;

namespace {

class AccountTest : public OnlineFixture {
protected:
    /// The game's backend on a free loopback port, with `args` (such as --game-version).
    void realBackend(const std::vector<std::string>& args = {}) {
        std::string error;
        ASSERT_TRUE(server_.start(serverData_.path(), args, error)) << error;
        useBackend(server_.baseUrl());
    }
    GameManager& game() { return GameManager::Instance(); }

    // Declared before server_ and so destroyed after it: the folder object outlives the process
    // started on it.
    testsupport::TempDir serverData_;
    testsupport::ServerProcess server_;
};

}  // namespace

TEST_F(AccountTest, ALaunchRegistersKeepsTheReplyAndOpensTheDailyRewardPopup) {
    realBackend();
    // Cleared first, so that finding it true at the end shows the launch itself set it.
    Global::canShowSign = false;
    platform::LogCapture log;
    addAccount();
    settle();

    const std::string text = stored(ApiFunctions::kUserKey);
    UserModel kept;
    std::string why;
    ASSERT_TRUE(UserModel::read(text, kept, why)) << why << ": " << text;
    ASSERT_NE(kept.user(), nullptr);
    EXPECT_EQ(kept.user()->mobile_id, deviceId_);
    EXPECT_FALSE(kept.user()->fcm_token) << "a new user has no push token yet";
    // The backend is started without version arguments, and its reply carries the app's own
    // version. That match is why the menu is asked for the daily reward (true) and not the forced
    // update.
    EXPECT_EQ(kept.version, platform::Device::appVersion());
    ASSERT_TRUE(game().userModel);
    EXPECT_EQ(game().userModel->user()->id, kept.user()->id);
    EXPECT_TRUE(game().isUserLoggedIn);
    EXPECT_TRUE(Global::canShowSign);
    EXPECT_EQ(menu_->checks, std::vector<bool>{true});
    const std::string app = platform::Device::appVersion();
    EXPECT_TRUE(log.contains("Versions : " + app + " & " + app));
    EXPECT_TRUE(log.contains("Device ID: " + platform::shortForLog(deviceId_)));
    // The log may carry the device id only in its shortened form; the full id must not appear in a
    // single line.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(deviceId_), std::string::npos) << line.text;

    // Two reports, then the next launch's registration shows the backend counted both.
    ApiFunctions::reportGamePlayed();
    ApiFunctions::reportGamePlayed();
    settle();
    EXPECT_EQ(log.count("Gameplay Successful"), 2);
    // The stored record still holds the count from launch, so a second registration is needed to
    // fetch the new one. The total arrives as text, hence the comparison with "2" and not a
    // number.
    ApiFunctions::instance->UserAutoRegisterAsync();
    settle();
    ASSERT_TRUE(UserModel::read(stored(ApiFunctions::kUserKey), kept, why)) << why;
    EXPECT_EQ(kept.user()->total_game_played, "2");
}

TEST_F(AccountTest, TheFormIsTheGameNumberAndTheDeviceIdInThatOrder) {
    // One canned reply serves both requests, since this test looks at what was sent and not at
    // what came back.
    RawHttpServer& raw = rawBackend(json(200, "OK", userReply(platform::Device::appVersion())));
    addAccount();
    settle();
    ApiFunctions::reportGamePlayed();
    settle();
    const auto seen = raw.requests();
    ASSERT_EQ(seen.size(), 2u);
    // The bodies are compared as whole strings, so a swapped field order, an extra field or an
    // unencoded device id fails here.
    const std::string body = "game_id=23003&mobile_id=" + platform::net::percentEncode(deviceId_);
    EXPECT_EQ(seen[0].target, "/api/user/create/auto");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[1].target, "/api/add/game/play");
    EXPECT_EQ(seen[1].body, body);
}

TEST_F(AccountTest, APlayReportedBeforeTheRegistrationAnsweredIsSentAfterIt) {
    // The backend counts plays only for a device it knows: the registration is held back until
    // the test lets it answer.
    auto answer = std::make_shared<std::atomic<bool>>(false);
    // Built by hand because rawBackend() can only give a fixed reply. The handler waits while the
    // test goes on running frames, so the flag is atomic, and it is captured as a shared_ptr so
    // that it lives as long as the handler does.
    raw_.emplace([answer](const RawHttpServer::Request& r) -> std::optional<std::string> {
        // Only the registration is held; a play report sent too early would be answered at once
        // and raise the request count.
        if (r.target == "/api/user/create/auto")
            while (!*answer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return json(200, "OK", userReply(platform::Device::appVersion()));
    });
    useBackend(raw_->url(""));
    platform::LogCapture log;
    addAccount();
    // A fixed number of frames, not settle(): the held registration stays in flight, so settle()
    // would use up its frames and fail.
    frames(2);
    EXPECT_EQ(requestsStarted(), 1u) << "the registration";
    ApiFunctions::reportGamePlayed();
    frames(2);
    EXPECT_EQ(requestsStarted(), 1u) << "the play waits for the registration's answer";
    *answer = true;
    settle();
    EXPECT_EQ(requestsStarted(), 2u);
    EXPECT_EQ(log.count("Gameplay Successful"), 1);
    const auto seen = raw_->requests();
    // Must stop the test on a wrong count, because seen[1] is read next.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, "/api/add/game/play");
}

TEST_F(AccountTest, AnyOtherVersionTextOpensTheForcedUpdatePopup) {
    const std::string app = platform::Device::appVersion();
    struct Case {
        std::string backend;
        bool same;
    };
    // The match is on exact text, not on which version is higher: the app's own version with one
    // trailing space already counts as different.
    const Case cases[] = {{app, true}, {"9.9.9", false}, {"0.0.1", false}, {app + " ", false}, {"", false}};
    ApiFunctions* api = addAccount();
    // Lets the component start before replies are handed to it. No backend is set, so this start
    // takes the offline path and records a check of its own, which the loop clears.
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE("backend version '" + c.backend + "'");
        menu_->checks.clear();
        Global::canShowSign = false;
        // Hands the reply straight to the component without HTTP, so one account can serve all the
        // cases.
        api->SerializeUserData(userReply(c.backend));
        EXPECT_EQ(menu_->checks, std::vector<bool>{c.same});
        EXPECT_EQ(Global::canShowSign, c.same);
        EXPECT_EQ(stored(ApiFunctions::kUserKey), userReply(c.backend)) << "stored either way";
    }
}

TEST_F(AccountTest, AFirstLaunchWithoutNetworkStoresNothingAndOpensNoPopup) {
    realBackend();
    server_.stop();  // its address now refuses connections
    platform::LogCapture log;
    addAccount();
    settle();
    EXPECT_TRUE(log.contains("Login Failed"));
    // Neither popup is asked for: without a reply or an earlier record there is no version to
    // compare.
    EXPECT_TRUE(menu_->checks.empty());
    EXPECT_FALSE(game().userModel);
    EXPECT_FALSE(game().isUserLoggedIn);
    EXPECT_FALSE(store().has(ApiFunctions::kUserKey));
}

TEST_F(AccountTest, AFailedRegistrationFallsBackToTheRecordOfTheLastLaunch) {
    // The count 41 marks this record: seeing it later in userModel proves the model was read from
    // the store, as none of the failing replies contains it.
    const std::string earlier = userReply("1.0.0", "\"tok\"", "41");
    struct Case {
        const char* name;
        std::optional<std::string> reply;
    };
    const Case cases[] = {
        {"404 with json", json(404, "Not Found", R"({"message":"gone","error":true,"statusCode":404})")},
        {"an error page", RawHttpServer::reply(502, "Bad Gateway", "text/html", "<html>bad gateway</html>")},
        {"a success that is not a record", json(200, "OK", "<html>portal</html>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setString(ApiFunctions::kUserKey, earlier);
        // The game state outlives a case, so the model, the login flag and the recorded checks are
        // reset; otherwise the previous case's fallback could satisfy the expectations below.
        game().userModel.reset();
        game().isUserLoggedIn = false;
        menu_->checks.clear();
        rawBackend(c.reply);
        platform::LogCapture log;
        ApiFunctions* api = addAccount();
        settle();
        EXPECT_EQ(log.count("Login Failed"), 1);
        EXPECT_TRUE(menu_->checks.empty()) << "no popup";
        ASSERT_TRUE(game().userModel);
        EXPECT_EQ(game().userModel->user()->total_game_played, "41");
        EXPECT_TRUE(game().isUserLoggedIn);
        EXPECT_EQ(stored(ApiFunctions::kUserKey), earlier) << "the record is kept as it was";
        // Removes this case's account, with a frame for it to go, so the next case launches with a
        // single one.
        platform::destroy(&api->gameObject());
        frames(1);
    }
}

TEST_F(AccountTest, AStoredRecordWithoutAPushTokenSendsTheLatestOneOnce) {
    struct Case {
        const char* name;
        // Pasted into the reply unquoted, so null stays a JSON null while a real token has to
        // bring its own quotes.
        std::string storedToken;  // JSON
        std::string latest;       // what the push component has heard
        int sent;
    };
    const Case cases[] = {
        {"no token on the backend", "null", "T0k3n", 1},
        {"no token heard yet", "null", "", 0},
        {"the backend has one", "\"old\"", "T0k3n", 0},
    };
    platform::Settings::set("push", "unavailable");  // only the account sends tokens here
    FirebaseAl* push = addPush();
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setString(ApiFunctions::kUserKey, userReply("1.0.0", c.storedToken));
        push->latestFcmToken = c.latest;
        // The 404 makes the registration fail, so the account falls back to the stored record, and
        // that record's fcm_token decides whether a token is sent.
        RawHttpServer& raw = rawBackend(RawHttpServer::reply(404, "Not Found", "text/plain", ""));
        ApiFunctions* api = addAccount();
        settle();
        int tokens = 0;
        for (const auto& r : raw.requests()) {
            // The failed registration is among the requests too, so only those to the token
            // address are counted.
            if (r.target != "/api/add/token/fcm") continue;
            ++tokens;
            // The token is appended as it is: "T0k3n" has only letters and digits, which
            // percent-encoding leaves unchanged.
            EXPECT_EQ(r.body,
                      "game_id=23003&mobile_id=" + platform::net::percentEncode(deviceId_) + "&fcm_token=" + c.latest);
        }
        EXPECT_EQ(tokens, c.sent);
        platform::destroy(&api->gameObject());
        frames(1);
    }
}

TEST_F(AccountTest, OfflineSendsNothingAndStillOpensTheDailyReward) {
    Global::canShowSign = false;
    platform::LogCapture log;
    addAccount();
    addPush();
    for (int i = 0; i < 120; ++i) frames(1);  // the push SDK has reported its token
    ApiFunctions::reportGamePlayed();
    frames(2);
    EXPECT_EQ(requestsStarted(), 0u);
    // The launch and the play report together log this once, not twice.
    EXPECT_EQ(log.count("Offline"), 1);
    // Shows that a token really was there to send, so the zero requests above are not merely due
    // to the push side having stayed silent.
    EXPECT_FALSE(platform::push::PushService::get()->tokensReported().empty());
    EXPECT_EQ(menu_->checks, std::vector<bool>{true});
    EXPECT_TRUE(Global::canShowSign);
}

TEST_F(AccountTest, APlayReportTheBackendRefusesIsLoggedAndNothingElse) {
    rawBackend(json(404, "Not Found", R"({"message":"no user","error":true,"statusCode":404})"));
    ApiFunctions* api = addAccount();
    settle();
    // Capturing starts after the registration, which gets the same 404, has settled, so the log
    // holds just what the play report causes.
    platform::LogCapture log;
    api->UserGamePlayUpdate();
    settle();
    EXPECT_EQ(log.count("Gameplay Failed"), 1);
    EXPECT_FALSE(log.contains("Gameplay Successful"));
}
