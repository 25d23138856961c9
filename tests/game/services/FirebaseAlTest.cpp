// Push messaging over the push SDK simulator: handlers and the topic once, one token request per
// token event, the stored time only after the backend took the token, one kept component.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "OnlineFixture.h"
#include "platform/core/Scene.h"
#include "platform/net/Form.h"
#include "platform/sdk/push/PushService.h"

using platform::push::PushService;
using testsupport::RawHttpServer;

namespace {

class FirebaseAlTest : public OnlineFixture {
protected:
    const std::string saved_ = json(200, "OK", R"({"message":"Fcm token saved","error":false,"statusCode":200})");

    /// Device time for the SDK: its check and its first token report take a second.
    void sdkSecond() {
        // Frames drive the SDK's check and its token report; settle then waits for the request
        // that the token started, which plain frames might leave in flight.
        for (int i = 0; i < 75; ++i) frames(1);
        settle();
    }
    // Counts by path, so other requests to the same server do not disturb the number.
    static int tokenPosts(const RawHttpServer& raw) {
        int n = 0;
        for (const auto& r : raw.requests()) n += r.target == "/api/add/token/fcm" ? 1 : 0;
        return n;
    }
    // The token is encoded because a bare + in a form body means a space: "n3w+t0k/en" travels as
    // "n3w%2Bt0k%2Fen".
    std::string tokenBody(const std::string& token) const {
        return "game_id=23003&mobile_id=" + platform::net::percentEncode(deviceId_) +
               "&fcm_token=" + platform::net::percentEncode(token);
    }
    /// The stored text read back as a local time; -1 when it does not read as "M/d/yyyy h:mm:ss AM".
    static std::time_t readTime(const std::string& text) {
        int mon, day, year, hour, min, sec;
        char half[3] = {};
        // All seven parts must be read. The buffer for AM or PM has three bytes, two letters and
        // the terminator, which is why the format stops at %2s.
        if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %2s", &mon, &day, &year, &hour, &min, &sec, half) != 7)
            return -1;
        std::tm t{};
        // The tm fields count years from 1900 and months from 0, so 3/5/2024 becomes year 124,
        // month 2, day 5.
        t.tm_year = year - 1900;
        t.tm_mon = mon - 1;
        t.tm_mday = day;
        // The remainder handles the twelves: 12 AM gives 0, 12 PM gives 0 + 12 = 12, and 3 PM
        // gives 3 + 12 = 15.
        t.tm_hour = hour % 12 + (std::string(half) == "PM" ? 12 : 0);
        t.tm_min = min;
        t.tm_sec = sec;
        // With -1, mktime works out itself whether daylight saving applies, so the result is not
        // an hour off in summer.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
};

}  // namespace

TEST_F(FirebaseAlTest, EachTokenEventSendsOneRequestAndASuccessStoresTheTime) {
    RawHttpServer& raw = rawBackend(saved_);
    platform::LogCapture log;
    // Taken before the component exists. The stored text has whole seconds only, so the checks
    // below allow one second on either side of the span.
    const std::time_t before = std::time(nullptr);
    FirebaseAl* push = addPush();
    sdkSecond();
    const std::string first = PushService::get()->currentToken();
    ASSERT_EQ(tokenPosts(raw), 1);
    EXPECT_EQ(raw.requests().front().body, tokenBody(first));
    EXPECT_EQ(push->latestFcmToken, first);
    const std::time_t at = readTime(stored(FirebaseAl::kSavedTimeKey));
    EXPECT_GE(at, before - 1) << stored(FirebaseAl::kSavedTimeKey);
    EXPECT_LE(at, std::time(nullptr) + 1);

    // This token holds characters that must be encoded, so the body check also covers the
    // encoding.
    PushService::get()->changeToken("n3w+t0k/en");
    // The frames let the event reach the handler and start its request; settle alone could find
    // nothing in flight and return.
    frames(2);
    settle();
    ASSERT_EQ(tokenPosts(raw), 2);
    EXPECT_EQ(raw.requests().back().body, tokenBody("n3w+t0k/en"));
    EXPECT_EQ(log.count("Fcm token is saved = "), 2);
    // Neither token nor the device id may appear whole in a line, the first token included, though
    // it was logged before the change.
    for (const auto& line : log.lines())
        for (const std::string& secret : {first, std::string("n3w+t0k/en"), deviceId_})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    EXPECT_TRUE(log.contains("Received Registration Token: " + platform::shortForLog("n3w+t0k/en")));
}

TEST_F(FirebaseAlTest, AFailedSendLeavesTheStoredTimeAsItWas) {
    const std::optional<std::string> failures[] = {
        json(404, "Not Found", R"({"message":"no user","error":true,"statusCode":404})"),
        RawHttpServer::reply(500, "Internal Server Error", "text/html", "<html>oops</html>"),
        std::nullopt,  // a server that never answers; the client's own limit ends it
    };
    // Short limits make the silent server end as a failure soon, so the third case does not hold
    // up the run.
    platform::net::WebClient::get()->setLimits({0.2, 0.4, 1 << 20});
    FirebaseAl* push = addPush();
    frames(1);
    for (const auto& reply : failures) {
        // The marker is not a time at all, so even a store of the current second would be noticed.
        store().setString(FirebaseAl::kSavedTimeKey, "earlier");
        RawHttpServer& raw = rawBackend(reply);
        platform::LogCapture log;
        // Called directly, so each case has one known token and does not wait for the SDK's own
        // report.
        push->SaveFcmToken("T");
        settle();
        EXPECT_EQ(tokenPosts(raw), 1);
        EXPECT_EQ(log.count("Fcm token is not saved"), 1);
        EXPECT_EQ(stored(FirebaseAl::kSavedTimeKey), "earlier");
    }
}

TEST_F(FirebaseAlTest, HandlersAndTheTopicOnceHoweverOftenTheSetUpRuns) {
    RawHttpServer& raw = rawBackend(saved_);
    FirebaseAl* push = addPush();
    frames(1);
    // The component has already run its set-up in its first frame; two more calls come before the
    // SDK has finished its check, when a second registration could slip in.
    push->UpdateFireBase();
    push->UpdateFireBase();
    sdkSecond();
    PushService& sdk = *PushService::get();
    // The number of calls is checked beside the set of topics, because a set would hide a repeated
    // subscription.
    EXPECT_EQ(sdk.subscribeCalls(), 1);
    EXPECT_EQ(sdk.topics(), std::set<std::string>{FirebaseAl::kTopic});
    EXPECT_EQ(sdk.tokenReceived().size(), 1u);
    EXPECT_EQ(sdk.messageReceived().size(), 1u);
    EXPECT_TRUE(sdk.analytics());
    EXPECT_EQ(tokenPosts(raw), 1) << "one token event, one request";
}

TEST_F(FirebaseAlTest, AnUnavailableSdkGetsAnalyticsOnlyAndSendsNoToken) {
    // Set before the component is added, so the SDK's check finds it from the start.
    platform::Settings::set("push", "unavailable");
    RawHttpServer& raw = rawBackend(saved_);
    FirebaseAl* push = addPush();
    sdkSecond();
    PushService& sdk = *PushService::get();
    EXPECT_FALSE(push->handlersAttached());
    EXPECT_EQ(sdk.tokenReceived().size(), 0u);
    EXPECT_TRUE(sdk.topics().empty());
    EXPECT_TRUE(sdk.analytics());
    EXPECT_EQ(tokenPosts(raw), 0);
}

TEST_F(FirebaseAlTest, ADuplicateInALaterSceneRemovesItselfAndTheFirstKeepsHearingTokens) {
    RawHttpServer& raw = rawBackend(saved_);
    engine_->scenes().registerScene("First", [] { platform::GameObject::create("Push")->addComponent<FirebaseAl>(); });
    engine_->scenes().registerScene("Second", [] { platform::GameObject::create("Push")->addComponent<FirebaseAl>(); });
    engine_->scenes().load("First");
    frames(1);
    // The raw pointer is used again after the scene change, which works because the first
    // component survives the load.
    FirebaseAl* first = FirebaseAl::instance.get();
    ASSERT_NE(first, nullptr);
    engine_->scenes().load("Second");
    frames(2);
    EXPECT_EQ(FirebaseAl::instance.get(), first);
    // The instance pointer alone would not reveal a leftover duplicate, so every living object in
    // the engine is searched for the component.
    int alive = 0;
    for (platform::GameObject* o : engine_->objects())
        if (o->alive() && o->getComponent<FirebaseAl>()) ++alive;
    EXPECT_EQ(alive, 1);
    sdkSecond();
    PushService::get()->changeToken("after-the-switch");
    frames(2);
    settle();
    EXPECT_EQ(first->latestFcmToken, "after-the-switch");
    // The last request is taken, since the first token may have been sent before this one.
    EXPECT_EQ(raw.requests().back().body, tokenBody("after-the-switch"));
}
