/*
 * Simulates a push SDK on one queue of timed callbacks: checks, topic changes and messages are
 * judged when they arrive and take effect later, when frame(), the engine's update hook, runs
 * them. A check that answers Available sets available_, which token reports, topic changes and
 * messages need; the analytics switch doesn't. Token reports start from maybeReportToken(), which
 * keeps at most one scheduled, or from frame() when a token was left waiting for a handler. The
 * push setting is read afresh at each check and analytics switch, while available_ keeps the last
 * answer.
 */
#include "platform/sdk/push/PushService.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"

namespace platform::push {

namespace {

using json = nlohmann::ordered_json;

constexpr const char* kTopicPrefix = "/topics/";

/// 16 hex digits of FNV-1a over the text, from a given start: stable on every build.
std::string fnvHex(std::string_view text, std::uint64_t h) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kHex[h & 0xF];
    return out;
}

/// "/topics/name" for "name" or "/topics/name"; empty when the name has characters topics may not.
std::string topicPath(std::string_view topic) {
    // The 8 is the length of kTopicPrefix. Both news and /topics/news give /topics/news, while
    // /topics/ alone leaves an empty name and is refused, as is a/b for its slash.
    std::string_view name = topic.substr(0, 8) == kTopicPrefix ? topic.substr(8) : topic;
    if (name.empty() || name.size() > 900) return {};
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '.' || c == '~' || c == '%';
        if (!ok) return {};
    }
    return std::string(kTopicPrefix) + std::string(name);
}

}  // namespace

std::optional<PushMode> parseMode(std::string_view word) {
    if (word == "available") return PushMode::Available;
    if (word == "unavailable") return PushMode::Unavailable;
    if (word == "noanalytics") return PushMode::NoAnalytics;
    return std::nullopt;
}

const char* modeName(PushMode mode) {
    switch (mode) {
        case PushMode::Available: return "available";
        case PushMode::Unavailable: return "unavailable";
        case PushMode::NoAnalytics: return "noanalytics";
    }
    return "available";
}

const std::vector<std::string>& modeNames() {
    static const std::vector<std::string> names = {"available", "unavailable", "noanalytics"};
    return names;
}

PushService::PushService(Engine& engine) : engine_(engine) {
    registerPushAutomation();
    // The hook captures this, so the destructor has to remove it.
    hook_ = engine_.addHook(
        Phase::Update, [this] { frame(); }, 1000);
}

PushService::~PushService() { engine_.removeHook(hook_); }

PushService* PushService::get() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<PushService>() : nullptr;
}

PushService* PushService::find() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<PushService>() : nullptr;
}

PushMode PushService::mode() const {
    std::string word = Settings::get("push", "available");
    if (auto m = parseMode(word)) return *m;
    Log::once(LogLevel::Warning, "push-mode-" + word,
              strCat("Push: unknown mode '", word, "' (available unavailable noanalytics); serving as available"));
    return PushMode::Available;
}

void PushService::post(double delay, std::function<void()> fn) {
    // With the clock at 10.0, a delay of 0.5 is due at 10.5 and runs in the first frame at or
    // after that; seq_ keeps entries due at the same moment in the order posted.
    pending_.push_back({engine_.clock().unscaledTime + delay, ++seq_, std::move(fn)});
}

void PushService::note(std::string line) {
    history_.push_back(std::move(line));
    while (history_.size() > kHistory) history_.pop_front();
}

void PushService::frame() {
    // A token that found no handler goes to the first one attached.
    if (tokenPending_ && tokenReceived_.size() > 0) reportToken();
    if (pending_.empty()) return;
    const double now = engine_.clock().unscaledTime;
    // Due entries leave pending_ before any of them runs, since a callback may call post() and
    // grow the vector being walked. What such a callback posts, even with no delay, waits for the
    // next frame.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Pending& p : due) guardedCall(p.fn);
}

void PushService::checkDependencies(std::function<void(DependencyStatus)> onAnswer) {
    ++checks_;
    // The verdict is taken from the setting now, not when the answer is sent, so a mode change
    // during the delay only counts for the next check. The noanalytics mode counts as Available.
    const DependencyStatus status = mode() == PushMode::Unavailable ? DependencyStatus::UnavailableMissing
                                                                    : DependencyStatus::Available;
    post(kAnswerDelay, [this, status, onAnswer = std::move(onAnswer)] {
        lastStatus_ = status;
        const bool wasAvailable = available_;
        // Set before onAnswer runs, so the callback can already use defaultApp() and subscribe().
        // A later check that fails sets it back to false.
        available_ = status == DependencyStatus::Available;
        note(strCat("dependency check: ", statusName(status)));
        if (!wasAvailable && !available_)
            Log::info(strCat("Push: dependencies unavailable (", statusName(status), ")"));
        // A check asked at 10.0 answers at about 10.5 and the token follows at about 11.0, so a
        // handler attached in onAnswer is in time.
        if (available_) maybeReportToken(kTokenDelay);
        if (onAnswer) guardedCall([&] { onAnswer(status); });
    });
}

void PushService::setTokenRegistration(bool on) {
    tokenRegistration_ = on;
    if (on) maybeReportToken(kTokenDelay);
}

const std::string& PushService::currentToken() {
    // The token is settled on first use and kept, so a later change of the setting has no effect;
    // only changeToken() replaces it.
    if (!token_) {
        std::string given = Settings::get("pushToken");
        if (given.empty()) {
            // Shaped like a real token: an installation part, a colon, a longer part.
            std::string id = Device::deviceId();
            // The parts add up to 11 + 7 + 16 + 16 = 50 characters, and the other start value and
            // added text make the hashed parts differ.
            given = fnvHex(id, 0xcbf29ce484222325ULL).substr(0, 11) + ":APA91b" + fnvHex(id, 0x84222325cbf29ce4ULL) +
                    fnvHex(id + "push", 0xcbf29ce484222325ULL);
        }
        token_ = std::move(given);
    }
    return *token_;
}

void PushService::changeToken(std::string token) {
    token_ = std::move(token);
    note("token changed: " + shortForLog(*token_));
    // A report already scheduled will send the new token, because it reads the token when it runs.
    // While the SDK is unavailable nothing is scheduled; the next successful check does that.
    maybeReportToken(0);
}

void PushService::maybeReportToken(double delay) {
    if (!available_ || !tokenRegistration_ || tokenScheduled_) return;
    // Repeated checks don't report the same token twice. A change from A to B and back to A is
    // reported again once B has been heard, since only the last report is compared.
    if (!tokensReported_.empty() && currentToken() == lastReported_) return;
    tokenScheduled_ = true;
    post(delay, [this] {
        tokenScheduled_ = false;
        reportToken();
    });
}

void PushService::reportToken() {
    // Checked again because either condition may have changed during the delay.
    if (!available_ || !tokenRegistration_) return;
    if (tokenReceived_.size() == 0) {
        tokenPending_ = true;
        return;
    }
    tokenPending_ = false;
    const std::string token = currentToken();
    // Recorded before the handlers run, so a check or change made from one of them compares
    // against this token.
    lastReported_ = token;
    tokensReported_.push_back(token);
    note("token reported: " + shortForLog(token));
    Log::info("Push: token reported " + shortForLog(token));
    tokenReceived_(TokenReceivedEventArgs{token});
}

void PushService::subscribe(const std::string& topic, bool on, std::function<void(bool)> done) {
    if (on) ++subscribeCalls_;
    const char* verb = on ? "subscribe" : "unsubscribe";
    std::string path = topicPath(topic);
    bool ok = true;
    if (path.empty()) {
        Log::warning(strCat("Push: ", verb, " refused: '", topic, "' is not a topic name"));
        ok = false;
    } else if (!available_) {
        Log::warning(strCat("Push: ", verb, " ", path, " failed: the SDK is not available"));
        ok = false;
    }
    note(strCat(verb, " ", path.empty() ? topic : path, ok ? "" : ": failed"));
    // Validity and availability were settled at the call; topics_ changes only with the answer,
    // and a failure is answered just as late. Removing a topic the device doesn't have still
    // succeeds.
    post(kAnswerDelay, [this, ok, on, path, done = std::move(done)] {
        if (ok) {
            if (on) topics_.insert(path);
            else topics_.erase(path);
        }
        if (done) guardedCall([&] { done(ok); });
    });
}

bool PushService::setAnalytics(bool on) {
    if (mode() == PushMode::NoAnalytics) {
        Log::warning("Push: the analytics collection switch failed");
        note("analytics switch: failed");
        return false;
    }
    analytics_ = on;
    note(strCat("analytics collection ", on ? "on" : "off"));
    return true;
}

bool PushService::deliverMessage(Message message, std::string& why) {
    if (!available_) {
        why = "the SDK is not available (no dependency check has answered Available)";
        return false;
    }
    if (message.from.rfind(kTopicPrefix, 0) == 0 && !topics_.count(message.from)) {
        why = "the device is not subscribed to " + message.from;
        return false;
    }
    if (message.messageId.empty()) message.messageId = strCat("sim-", messages_ + 1);
    // True means accepted: handlers hear the message from frame() and not inside this call, and it
    // is counted even if no handler is attached.
    post(0, [this, message = std::move(message)] {
        ++messages_;
        note("message from " + message.from);
        messageReceived_(MessageReceivedEventArgs{message});
    });
    return true;
}

std::string PushService::dumpJson() const {
    json reported = json::array();
    for (const auto& t : tokensReported_) reported.push_back(shortForLog(t));
    json topics = json::array();
    for (const auto& t : topics_) topics.push_back(t);
    json history = json::array();
    for (const auto& h : history_) history.push_back(h);
    // The mode is the setting now and available is the last answer, so after switching to
    // unavailable the two can disagree until another check has answered.
    json out = {{"mode", modeName(mode())},
                {"checks", checks_},
                {"status", lastStatus_ ? json(statusName(*lastStatus_)) : json(nullptr)},
                {"available", available_},
                {"tokenRegistration", tokenRegistration_},
                {"token", token_ ? json(shortForLog(*token_)) : json(nullptr)},
                {"tokensReported", std::move(reported)},
                {"tokenPending", tokenPending_},
                {"topics", std::move(topics)},
                {"subscribeCalls", subscribeCalls_},
                {"handlers", {{"token", tokenReceived_.size()}, {"message", messageReceived_.size()}}},
                {"messages", messages_},
                {"analytics", analytics_},
                {"history", std::move(history)}};
    // Refused topics enter the history as given; the replace handler substitutes invalid UTF-8
    // where dump() would otherwise throw.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

void registerPushAutomation() {
    // The flag outlives the engine, and the lambdas capture nothing but look up the service when
    // run, so one registration serves a later engine too.
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addCommand("push",
                           "push available|unavailable|noanalytics | push token TEXT | push message TEXT   the push "
                           "SDK simulator",
                           [](const Automation::Args& args) -> Automation::Result {
                               if (args.empty()) return Automation::Result::print(Settings::get("push", "available"));
                               const std::string& word = args[0];
                               if (parseMode(word)) {
                                   if (args.size() != 1) return Automation::Result::fail(word + " takes nothing more");
                                   // Only the setting changes, so no engine is needed;
                                   // availability follows at the next dependency check, analytics
                                   // at the next switch.
                                   Settings::set("push", word);
                                   return {};
                               }
                               if (word != "token" && word != "message")
                                   return Automation::Result::fail(
                                       "unknown word '" + word + "' (available unavailable noanalytics token message)");
                               if (args.size() < 2) return Automation::Result::fail(word + " needs TEXT");
                               std::string text = args[1];
                               for (std::size_t i = 2; i < args.size(); ++i) text += " " + args[i];
                               PushService* s = PushService::get();
                               if (!s) return Automation::Result::fail("no engine is running");
                               if (word == "token") {
                                   if (s->currentToken() == text)
                                       return Automation::Result::fail("the device already has this token");
                                   s->changeToken(text);
                                   return {};
                               }
                               Message m;
                               // The topics are a sorted set, so this is the first name in sort
                               // order, not the earliest subscribed. Without topics a plain sender
                               // is used, which needs no subscription.
                               m.from = s->topics().empty() ? std::string("sim-sender") : *s->topics().begin();
                               m.body = text;
                               std::string why;
                               if (!s->deliverMessage(std::move(m), why))
                                   return Automation::Result::fail("not delivered: " + why);
                               return {};
                           });
    Automation::addDumpSection("push", [] {
        if (PushService* s = PushService::get()) return s->dumpJson();
        return std::string("{}");
    });
}

}  // namespace platform::push
