/*
 * Connects HostApp's message receiver to the AndroidControl singleton while the scene has a
 * helper. awake installs a receiver that checks the message against a fixed list and then runs the
 * method of the same name through the method table; that method forwards to AndroidControl.
 * onDestroy takes the receiver away again.
 */
#include "game/ads/AndroidHelper.h"

#include <algorithm>

#include "game/ads/AndroidControl.h"
#include "platform/sdk/host/HostApp.h"

void AndroidHelper::awake() {
    ViewBase::awake();
    // The host's messages arrive by method name, as a phone host sends them to a scene object.
    platform::Ref<AndroidHelper> self(this);
    // The stored function can outlive the helper, so it captures a Ref and not a bare this, and a
    // late message ends in an error text.
    platform::HostApp::setReceiver([self](std::string_view message, std::string& error) {
        AndroidHelper* helper = self.get();
        if (!helper) {
            error = "no AndroidHelper in the scene";
            return false;
        }
        // Only the host's own messages, not every method a component has.
        static constexpr std::string_view kMessages[] = {"AdSkipCallback", "AdCloseCallback", "AdReadyCallback",
                                                         "AdCompleteCallback", "AdErrorCallback"};
        if (std::find(std::begin(kMessages), std::end(kMessages), message) == std::end(kMessages)) {
            error = "the host has no message " + std::string(message);
            return false;
        }
        // The call goes by name, so a new host message needs an entry in methods() as well as in
        // kMessages.
        auto result = helper->call(message);
        if (!result.ok) error = result.error;
        return result.ok;
    });
}

void AndroidHelper::onDestroy() {
    // When another helper has become the Instance, the receiver is left in place, so destroying an
    // old helper does not cut off its successor.
    if (Instance() == nullptr || Instance() == this) platform::HostApp::setReceiver(nullptr);
}

void AndroidHelper::AdSkipCallback() { AndroidControl::Instance().SkipCallback(); }
void AndroidHelper::AdCloseCallback() { AndroidControl::Instance().CloseCallback(); }
void AndroidHelper::AdReadyCallback() { AndroidControl::Instance().ReadyCallback(); }
void AndroidHelper::AdCompleteCallback() { AndroidControl::Instance().CompleteCallback(); }
void AndroidHelper::AdErrorCallback() { AndroidControl::Instance().ErrorCallback(); }

const platform::MethodTable& AndroidHelper::methods() const {
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("AdSkipCallback", &AndroidHelper::AdSkipCallback),
                                  platform::method("AdCloseCallback", &AndroidHelper::AdCloseCallback),
                                  platform::method("AdReadyCallback", &AndroidHelper::AdReadyCallback),
                                  platform::method("AdCompleteCallback", &AndroidHelper::AdCompleteCallback),
                                  platform::method("AdErrorCallback", &AndroidHelper::AdErrorCallback),
                              });
    return table;
}
