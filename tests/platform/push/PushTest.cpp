// The push SDK simulator as the game's push component meets it: the dependency check, the token
// reports, topics, messages and the analytics switch, on device time.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/push/Push.h"
#include "platform/sdk/push/PushService.h"

using namespace platform;
using namespace platform::push;

namespace {

/// Sets itself up the way a push component does, as often as it is asked to.
class Receiver : public Component {
public:
    std::vector<std::string> tokens;
    std::vector<std::string> messages;
    std::optional<DependencyStatus> status;
    // Nothing is attached until the check answers, and the answer arrives in a later frame, so the
    // receiver must still exist then.
    void init() {
        PushApp::checkAndFixDependencies([this](DependencyStatus s) {
            status = s;
            // On any other status no handler is attached and no topic is subscribed, which is why
            // the unavailable case later expects zero tokens and zero topics.
            if (s != DependencyStatus::Available) return;
            Messaging::setTokenRegistrationOnInitEnabled(true);
            // The component is passed as the owner of the handler. Attaching again for the same
            // owner leaves one handler, and destroying the owner removes it.
            Messaging::onTokenReceived(*this, [this](const TokenReceivedEventArgs& e) { tokens.push_back(e.token); });
            Messaging::onMessageReceived(
                *this, [this](const MessageReceivedEventArgs& e) { messages.push_back(e.message.body); });
            Messaging::subscribe("/topics/harborlights");
        });
    }
};

struct PushTest : ::testing::Test {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    // The engine already exists when this body runs, since member initialisers come first.
    // Settings are reached through static calls, not through the engine, so they are set here and
    // put back in the destructor to keep one test from affecting the next.
    PushTest() {
        Settings::set("push", "available");
        Settings::set("pushToken", "");
        registerPushAutomation();
    }
    ~PushTest() override {
        Settings::set("push", "available");
        Settings::set("pushToken", "");
    }
    // Runs whole frames of 1/60 s, rounded to the nearest count: 0.1 s gives 6 frames and 2 s
    // gives 120.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine->frame(1.0 / 60);
    }
    // Only creates the component; each test calls init itself, so it can look at the state before
    // the set-up.
    Receiver& receiver(const char* name = "FirebaseAl") { return *GameObject::create(name)->addComponent<Receiver>(); }
    Automation::Result console(std::vector<std::string> args) { return (*Automation::command("push"))(args); }
    nlohmann::json dump() { return nlohmann::json::parse(PushService::get()->dumpJson()); }
};

}  // namespace

TEST_F(PushTest, TheDependencyCheckAnswersLaterAsTheSettingSays) {
    struct Case {
        const char* mode;
        DependencyStatus status;
    };
    for (const Case& c :
         {Case{"available", DependencyStatus::Available}, Case{"unavailable", DependencyStatus::UnavailableMissing}}) {
        SCOPED_TRACE(c.mode);
        // The old engine is dropped first. Assigning straight away would build the new one while
        // the old one was still alive.
        engine.reset();
        engine = std::make_unique<Engine>();
        ASSERT_TRUE(console({c.mode}).ok);
        Time::setTimeScale(0);  // device time: a paused game still gets its answer
        Receiver& r = receiver();
        r.init();
        EXPECT_FALSE(r.status) << "never inside the call";
        // Stops 0.1 s short of the delay, and the next 0.2 s step ends 0.1 s past it, so the
        // answer is pinned to that window.
        seconds(PushService::kAnswerDelay - 0.1);
        EXPECT_FALSE(r.status);
        seconds(0.2);
        ASSERT_TRUE(r.status);
        EXPECT_EQ(*r.status, c.status);
        EXPECT_EQ(PushApp::defaultInstance() != nullptr, c.status == DependencyStatus::Available);
        seconds(PushService::kTokenDelay + 0.5);
        const bool available = c.status == DependencyStatus::Available;
        EXPECT_EQ(r.tokens.size(), available ? 1u : 0u);
        EXPECT_EQ(dump()["topics"].size(), available ? 1u : 0u);
        EXPECT_TRUE(Analytics::setAnalyticsCollectionEnabled(true)) << "analytics switches either way";
    }
}

TEST_F(PushTest, SettingUpAgainStillHearsEachTokenOnce) {
    Receiver& r = receiver();
    r.init();
    // Asks again before the first check has answered, so both answers run the whole set-up.
    r.init();
    seconds(2);
    r.init();  // a third time, after the token came
    seconds(2);
    ASSERT_EQ(r.tokens.size(), 1u);
    auto d = dump();
    EXPECT_EQ(d["handlers"]["token"], 1);
    EXPECT_EQ(d["topics"], nlohmann::json::array({"/topics/harborlights"}));
    EXPECT_EQ(d["subscribeCalls"], 3) << "every call is counted, the topic is kept once";

    // Starts capturing before the command, so that the lines written while the token is accepted
    // and reported are covered.
    LogCapture log;
    ASSERT_TRUE(console({"token", "NEWTOKEN-abcdef-123456"}).ok);
    EXPECT_EQ(r.tokens.size(), 1u) << "reported in a frame, not inside the command";
    seconds(0.1);
    ASSERT_EQ(r.tokens.size(), 2u);
    EXPECT_EQ(r.tokens[1], "NEWTOKEN-abcdef-123456");
    // A repeated token is refused by the command, and the second of frames after it shows that no
    // report follows either.
    EXPECT_FALSE(console({"token", "NEWTOKEN-abcdef-123456"}).ok) << "the same token is no new token";
    seconds(1);
    EXPECT_EQ(r.tokens.size(), 2u);
    // The full token must stay out of the log. The searched text is longer than the six characters
    // the shortened form keeps, so that form does not trip the check.
    for (const LogLine& l : log.lines()) EXPECT_EQ(l.text.find("NEWTOKEN-abcdef"), std::string::npos) << l.text;
    EXPECT_TRUE(log.contains("NEWTOK…"));
    EXPECT_EQ(dump()["tokensReported"].back(), "NEWTOK…");
}

TEST_F(PushTest, ATokenWaitsForAHandlerAndForRegistration) {
    Settings::set("pushToken", "given-token-1");
    std::optional<DependencyStatus> status;
    // Switched off before the SDK starts, so that starting up does not report a token by itself.
    Messaging::setTokenRegistrationOnInitEnabled(false);
    PushApp::checkAndFixDependencies([&](DependencyStatus s) { status = s; });
    seconds(2);
    ASSERT_EQ(status, DependencyStatus::Available);
    std::vector<std::string> heard;
    // Only the address matters: it identifies the handler for attach and detach, and the value is
    // not read.
    int key = 0;
    Messaging::tokenReceived()->attach(&key, [&](const TokenReceivedEventArgs& e) { heard.push_back(e.token); });
    seconds(2);
    EXPECT_TRUE(heard.empty()) << "registration at start-up is off";
    // Nobody listens when registration is switched on, so the token has to be held until a handler
    // is attached again.
    Messaging::tokenReceived()->detach(&key);
    Messaging::setTokenRegistrationOnInitEnabled(true);
    seconds(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(dump()["tokenPending"], true) << "the token waits for someone to hear it";
    Messaging::tokenReceived()->attach(&key, [&](const TokenReceivedEventArgs& e) { heard.push_back(e.token); });
    seconds(0.1);
    // The waiting token arrives once, with the value from the setting.
    EXPECT_EQ(heard, std::vector<std::string>{"given-token-1"});
}

TEST_F(PushTest, ADestroyedOwnerHearsNothingAndTheOtherGoesOn) {
    Receiver& first = receiver();
    first.init();
    seconds(2);
    Receiver& second = receiver("FirebaseAl (copy)");
    second.init();
    seconds(1);
    // Two owners mean two handlers; only a repeat by the same owner is merged.
    EXPECT_EQ(dump()["handlers"]["token"], 2);
    destroy(&second.gameObject());
    // Lets a frame pass between destroying the copy and changing the token.
    engine->frame(1.0 / 60);
    ASSERT_TRUE(console({"token", "after-the-copy-left"}).ok);
    seconds(0.1);
    EXPECT_EQ(first.tokens.back(), "after-the-copy-left");
    // The count falls back to one although nothing called detach.
    EXPECT_EQ(dump()["handlers"]["token"], 1);
}

TEST_F(PushTest, MessagesReachSubscribersOnly) {
    Receiver& r = receiver();
    EXPECT_FALSE(console({"message", "too", "early"}).ok) << "the SDK has not started";
    r.init();
    seconds(2);
    // The command joins its words with a space, so the two arguments arrive as the single body
    // "Hello court".
    ASSERT_TRUE(console({"message", "Hello", "court"}).ok);
    seconds(0.1);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Hello court"});
    std::optional<bool> refused;
    // The callback comes later. An optional tells a refusal from no answer at all, which a plain
    // bool could not.
    Messaging::subscribe("bad topic!", [&](bool ok) { refused = !ok; });
    std::string why;
    Message other;
    other.from = "/topics/elsewhere";
    // A message from a topic nobody subscribed to is turned down at once, with the reason written
    // to the string.
    EXPECT_FALSE(PushService::get()->deliverMessage(other, why));
    EXPECT_NE(why.find("not subscribed"), std::string::npos);
    seconds(1);
    EXPECT_EQ(refused, true);
    // Neither the early message nor the one from the other topic is counted.
    EXPECT_EQ(dump()["messages"], 1);
}

TEST_F(PushTest, TheDefaultTokenIsTheSameAtEveryLaunch) {
    std::string first = PushService::get()->currentToken();
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_EQ(PushService::get()->currentToken(), first);
    EXPECT_GT(first.size(), 40u);
    engine.reset();
    engine = std::make_unique<Engine>();
    // Written after this engine was made but before its token is first asked for, and it still
    // takes effect.
    Settings::set("pushToken", "from-the-setting");
    EXPECT_EQ(PushService::get()->currentToken(), "from-the-setting");
}

TEST_F(PushTest, AFailedAnalyticsSwitchSaysSo) {
    // Makes the analytics switch fail from here on; the call must then return false, leave
    // collection off and log it.
    ASSERT_TRUE(console({"noanalytics"}).ok);
    LogCapture log;
    EXPECT_FALSE(Analytics::setAnalyticsCollectionEnabled(true));
    EXPECT_FALSE(Analytics::analyticsCollectionEnabled());
    EXPECT_TRUE(log.contains("analytics collection switch failed"));
    // An unknown word is an error, not a silent no-op.
    EXPECT_FALSE(console({"sometimes"}).ok);
}
