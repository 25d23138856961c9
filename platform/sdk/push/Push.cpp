/*
 * Forwards the game's static messaging and analytics calls to the current engine's PushService,
 * keeping no state of its own. Calls that change something or attach a handler go through
 * service(), which makes the simulator on first use and logs when no engine runs. Plain queries
 * use PushService::find() instead, so asking never creates the service.
 */
#include "platform/sdk/push/Push.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/sdk/push/PushService.h"

namespace platform::push {

namespace {

// Callers must test the result: on nullptr they drop the request, so a callback handed over with
// it is never called.
PushService* service(const char* what) {
    PushService* s = PushService::get();
    if (!s) Log::error(strCat("Push: ", what, " without a running engine; nothing happens"));
    return s;
}

}  // namespace

const char* statusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

// A throwing handler must not unwind into the frame hook or stop the callbacks queued behind it;
// the second catch covers thrown values that aren't a std::exception.
void guardedCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(strCat("Push: a handler threw: ", e.what()));
    } catch (...) {
        Log::error("Push: a handler threw");
    }
}

void PushApp::checkAndFixDependencies(std::function<void(DependencyStatus)> onAnswer) {
    if (PushService* s = service("dependency check")) s->checkDependencies(std::move(onAnswer));
}

PushApp* PushApp::defaultInstance() {
    PushService* s = PushService::find();
    return s ? s->defaultApp() : nullptr;
}

void Messaging::setTokenRegistrationOnInitEnabled(bool on) {
    if (PushService* s = service("token registration switch")) s->setTokenRegistration(on);
}

bool Messaging::tokenRegistrationOnInitEnabled() {
    PushService* s = PushService::find();
    // Without a service this answers true, the value a new PushService starts with.
    return s ? s->tokenRegistration() : true;
}

OwnedEvent<TokenReceivedEventArgs>* Messaging::tokenReceived() {
    PushService* s = service("token handlers");
    // The pointer leads into the service itself, so it must not be kept beyond the service's life.
    return s ? &s->tokenReceived() : nullptr;
}

OwnedEvent<MessageReceivedEventArgs>* Messaging::messageReceived() {
    PushService* s = service("message handlers");
    return s ? &s->messageReceived() : nullptr;
}

bool Messaging::onTokenReceived(const Object& owner, OwnedEvent<TokenReceivedEventArgs>::Handler handler) {
    auto* e = tokenReceived();
    return e && e->attach(owner, std::move(handler));
}

bool Messaging::onMessageReceived(const Object& owner, OwnedEvent<MessageReceivedEventArgs>::Handler handler) {
    auto* e = messageReceived();
    return e && e->attach(owner, std::move(handler));
}

void Messaging::subscribe(const std::string& topic, std::function<void(bool)> done) {
    // Both directions use one service method with the same delay, so their answers keep the order
    // of the calls.
    if (PushService* s = service("subscribe")) s->subscribe(topic, true, std::move(done));
}

void Messaging::unsubscribe(const std::string& topic, std::function<void(bool)> done) {
    if (PushService* s = service("unsubscribe")) s->subscribe(topic, false, std::move(done));
}

bool Analytics::setAnalyticsCollectionEnabled(bool on) {
    PushService* s = service("analytics switch");
    return s && s->setAnalytics(on);
}

bool Analytics::analyticsCollectionEnabled() {
    PushService* s = PushService::find();
    return s && s->analytics();
}

}  // namespace platform::push
