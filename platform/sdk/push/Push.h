// The push-messaging and analytics SDK the game talks to: the dependency check, the default
// application, device-token and message events, topic subscription, and the analytics collection
// switch. On a phone these calls would reach the vendor's SDK; here a simulator serves them
// (PushService.h), so every call and event behaves as the game expects without a network.
//
// Everything runs on the main thread: answers and events come later, from an engine hook, on
// device (unscaled) time, never inside the call that asked.
//
// Handlers are keyed by their owner: attaching again from the same owner replaces that owner's
// handler instead of adding a second one, so a component that sets itself up more than once still
// hears each event once; a handler whose owner object has been destroyed is dropped.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform::push {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};
/// "Available", "UnavailableMissing", …
const char* statusName(DependencyStatus status);

struct TokenReceivedEventArgs {
    std::string token;
};

struct Message {
    std::string from;  ///< "/topics/<name>" for a topic message
    std::string messageId;
    std::string title, body;
    std::map<std::string, std::string> data;
};

struct MessageReceivedEventArgs {
    Message message;
};

/// Runs `fn`, logging (not passing on) what it throws: game code never sees an SDK exception.
void guardedCall(const std::function<void()>& fn);

/// Handlers keyed by owner; see the top of this file.
template <class Args>
class OwnedEvent {
public:
    using Handler = std::function<void(const Args&)>;

    /// Attaches the owner's handler, dropped once the owner is destroyed. True when the owner had
    /// none (false: its old handler was replaced).
    bool attach(const Object& owner, Handler handler) {
        if (!owner.alive()) return false;
        return put(&owner, Ref<const Object>(&owner), true, std::move(handler));
    }
    /// Attaches a handler under a plain key, kept until detached.
    bool attach(const void* key, Handler handler) { return put(key, {}, false, std::move(handler)); }
    bool detach(const void* key) {
        return std::erase_if(slots_, [key](const Slot& s) { return s.key == key; }) > 0;
    }
    /// Live handlers.
    std::size_t size() const {
        std::size_t n = 0;
        for (const Slot& s : slots_) n += s.live() ? 1 : 0;
        return n;
    }
    /// Calls every live handler in the order attached; one that throws is logged and the others
    /// still run. Handlers may attach and detach.
    void operator()(const Args& args) {
        std::erase_if(slots_, [](const Slot& s) { return !s.live(); });
        auto copy = slots_;
        for (const Slot& s : copy)
            if (s.live()) guardedCall([&] { s.handler(args); });
    }

private:
    struct Slot {
        const void* key;
        Ref<const Object> owner;  // empty for a plain key
        bool owned;
        Handler handler;
        bool live() const { return !owned || owner.get() != nullptr; }
    };
    bool put(const void* key, Ref<const Object> owner, bool owned, Handler handler) {
        for (Slot& s : slots_)
            if (s.key == key && s.live()) {
                s = Slot{key, std::move(owner), owned, std::move(handler)};
                return false;
            }
        std::erase_if(slots_, [key](const Slot& s) { return s.key == key; });
        slots_.push_back(Slot{key, std::move(owner), owned, std::move(handler)});
        return true;
    }
    std::vector<Slot> slots_;
};

/// The SDK's application object.
class PushApp {
public:
    /// Asks whether what the SDK needs on the device is there, fixing what it can. The answer
    /// comes on the main thread after PushService::kAnswerDelay of device time. With the setting
    /// "push" = "unavailable" (--push unavailable) it answers UnavailableMissing.
    static void checkAndFixDependencies(std::function<void(DependencyStatus)> onAnswer);
    /// The default application once a check has answered Available; nullptr before that, when
    /// the SDK is unavailable, or without a running engine.
    static PushApp* defaultInstance();
    const std::string& name() const { return name_; }

    explicit PushApp(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

class Messaging {
public:
    /// Whether the SDK fetches the device token when it starts and reports it to the token
    /// handlers; on by default. Turning it on after start-up fetches the token then.
    static void setTokenRegistrationOnInitEnabled(bool on);
    static bool tokenRegistrationOnInitEnabled();
    /// The device token: reported once after start-up (when the SDK is available, registration is
    /// on and a handler is attached) and again each time the token changes.
    static OwnedEvent<TokenReceivedEventArgs>* tokenReceived();
    /// Messages delivered to this device.
    static OwnedEvent<MessageReceivedEventArgs>* messageReceived();
    /// The same, in one call: attaches (or replaces) the owner's handler. False without an engine
    /// or when the owner already had one.
    static bool onTokenReceived(const Object& owner, OwnedEvent<TokenReceivedEventArgs>::Handler handler);
    static bool onMessageReceived(const Object& owner, OwnedEvent<MessageReceivedEventArgs>::Handler handler);
    /// Subscribes the device to a topic ("/topics/name" or "name"); subscribing again is harmless.
    /// `done` (optional) hears later whether it worked: it fails while the SDK is not available and
    /// for a name outside [A-Za-z0-9-_.~%].
    static void subscribe(const std::string& topic, std::function<void(bool ok)> done = {});
    static void unsubscribe(const std::string& topic, std::function<void(bool ok)> done = {});
};

class Analytics {
public:
    /// Switches analytics collection; false (and a log line) when the switch fails (the setting
    /// "push" = "noanalytics").
    static bool setAnalyticsCollectionEnabled(bool on);
    static bool analyticsCollectionEnabled();
};

}  // namespace platform::push
