// The simulated push-messaging and analytics service behind Push.h: one engine service that
// answers the dependency check, issues the device token, keeps the topic subscriptions and
// delivers messages.
//
// Settings, read when asked:
//   "push"       available (default) | unavailable (the dependency check fails: no token, no
//                topics, no messages; analytics still switches) | noanalytics (available, but the
//                analytics switch fails). The command line's --push, the console's `push MODE`.
//   "pushToken"  the device token; when not given, one made from the device id, so the same
//                installation keeps the same token from launch to launch.
//
// Timing is device (unscaled) time: the check answers after kAnswerDelay, the token is reported
// kTokenDelay after the SDK is available with registration on and a token handler attached (a
// token with no handler yet waits for one), a subscription answers after kAnswerDelay.
//
// Console: `push available|unavailable|noanalytics`, `push token TEXT` (the SDK reports a new
// token), `push message TEXT` (a message on the first subscribed topic); `dump push`.
// Tokens appear in the log and in dumps shortened (first 6 characters and "…").
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/push/Push.h"

namespace platform::push {

enum class PushMode { Available, Unavailable, NoAnalytics };
std::optional<PushMode> parseMode(std::string_view word);
const char* modeName(PushMode mode);
/// "available", "unavailable", "noanalytics": what --push and `push` accept.
const std::vector<std::string>& modeNames();

class PushService {
public:
    static constexpr double kAnswerDelay = 0.5;  ///< device seconds until a check or subscription answers
    static constexpr double kTokenDelay = 0.5;   ///< device seconds from start-up to the token report
    static constexpr std::size_t kHistory = 32;

    explicit PushService(Engine& engine);
    ~PushService();
    PushService(const PushService&) = delete;
    PushService& operator=(const PushService&) = delete;

    /// The current engine's service (made on first use), or nullptr without an engine.
    static PushService* get();
    /// The current engine's service if one was made; never makes one.
    static PushService* find();

    /// The setting "push"; an unknown word is logged once and read as available.
    PushMode mode() const;

    // The SDK's side (Push.cpp calls these).
    void checkDependencies(std::function<void(DependencyStatus)> onAnswer);
    PushApp* defaultApp() { return available_ ? &app_ : nullptr; }
    void setTokenRegistration(bool on);
    bool tokenRegistration() const { return tokenRegistration_; }
    OwnedEvent<TokenReceivedEventArgs>& tokenReceived() { return tokenReceived_; }
    OwnedEvent<MessageReceivedEventArgs>& messageReceived() { return messageReceived_; }
    void subscribe(const std::string& topic, bool on, std::function<void(bool)> done);
    bool setAnalytics(bool on);
    bool analytics() const { return analytics_; }

    /// The device's token now: the setting "pushToken", else one made from the device id.
    const std::string& currentToken();
    /// The device gets a new token (the console's `push token`): reported to the handlers as
    /// soon as the SDK may report tokens.
    void changeToken(std::string token);
    /// A message arrives from `from` ("/topics/name" or a sender): delivered to the message
    /// handlers when the SDK is available (and, for a topic, the device is subscribed to it).
    /// False when it was not delivered, with the reason.
    bool deliverMessage(Message message, std::string& why);

    /// Runs `fn` after `delay` device seconds, from the service's frame hook.
    void post(double delay, std::function<void()> fn);

    bool checked() const { return lastStatus_.has_value(); }
    bool available() const { return available_; }
    const std::set<std::string>& topics() const { return topics_; }
    int subscribeCalls() const { return subscribeCalls_; }
    /// Every token reported to the handlers in this run, in order.
    const std::vector<std::string>& tokensReported() const { return tokensReported_; }

    /// `dump push`: {"mode","checks","status" (null before an answer),"available",
    /// "tokenRegistration","token","tokensReported":[...],"tokenPending","topics":[...],
    /// "subscribeCalls","handlers":{"token","message"},"messages","analytics","history":[...]},
    /// tokens shortened.
    std::string dumpJson() const;

private:
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    void frame();
    void note(std::string line);
    /// Schedules the token report if the SDK may report one and none is scheduled.
    void maybeReportToken(double delay);
    void reportToken();

    Engine& engine_;
    Engine::HookId hook_ = 0;
    std::vector<Pending> pending_;
    std::uint64_t seq_ = 0;
    PushApp app_{"[DEFAULT]"};
    int checks_ = 0;
    std::optional<DependencyStatus> lastStatus_;
    bool available_ = false;
    bool tokenRegistration_ = true;
    bool analytics_ = false;
    std::optional<std::string> token_;
    std::string lastReported_;  // the token the handlers last heard
    bool tokenScheduled_ = false;
    bool tokenPending_ = false;  // a token waits for a handler
    OwnedEvent<TokenReceivedEventArgs> tokenReceived_;
    OwnedEvent<MessageReceivedEventArgs> messageReceived_;
    std::set<std::string> topics_;
    int subscribeCalls_ = 0;
    int messages_ = 0;
    std::vector<std::string> tokensReported_;
    std::deque<std::string> history_;
};

/// Adds the `push` command and `dump push` to the console (once; harmless to call again).
void registerPushAutomation();

}  // namespace platform::push
