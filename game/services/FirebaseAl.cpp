/*
 * Starts push messaging and passes the device's push token to the backend. The start step takes
 * the device id and runs InitFirebase, whose dependency check answers through a callback; if
 * messaging is available, that callback attaches the handlers and subscribes to the topic. A token
 * event then goes through OnTokenReceived to SaveFcmToken, which posts it and stores the time once
 * the backend accepts it. Two flags keep repeated runs of InitFirebase from doing the one-time
 * steps again.
 */
#include "game/services/FirebaseAl.h"

#include <cstdio>
#include <ctime>

#include "game/services/ApiFunctions.h"
#include "game/services/CourierClient.h"
#include "game/services/LocalDataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

using CourierClient::ApiResponse;
using CourierClient::HttpApi;
using CourierClient::HttpApiUri;

void FirebaseAl::awake() {
    // The holder itself passes this test, so running awake again on it does no harm. For a second
    // component the whole game object goes, and the early return leaves instance pointing at the
    // first.
    if (FirebaseAl* kept = instance.get(); kept && kept != this) {
        platform::destroy(&gameObject());
        return;
    }
    instance = this;
    platform::dontDestroyOnLoad(&gameObject());
}

void FirebaseAl::start() {
    // Taken before InitFirebase, so a token that arrives early already finds the id for its form.
    deviceID = platform::Device::deviceId();
    InitFirebase();
}

void FirebaseAl::InitFirebase() {
    platform::Log::info("Successfully Initialized\n");
    // The callbacks capture a Ref instead of this, because an answer or event can come after the
    // component is destroyed; each one tests the pointer before using it.
    platform::Ref<FirebaseAl> self(this);
    platform::push::PushApp::checkAndFixDependencies([self](platform::push::DependencyStatus status) {
        FirebaseAl* me = self.get();
        if (!me) return;
        if (status == platform::push::DependencyStatus::Available) {
            platform::push::PushApp::defaultInstance();
            platform::push::Messaging::setTokenRegistrationOnInitEnabled(true);
            // However often the check answers, each handler hears each event once and the topic
            // is asked for once per run.
            if (!me->handlersAttached_) {
                me->handlersAttached_ = true;
                platform::push::Messaging::onTokenReceived(*me,
                                                           [self](const platform::push::TokenReceivedEventArgs& e) {
                                                               if (FirebaseAl* f = self.get())
                                                                   f->OnTokenReceived(e.token);
                                                           });
                platform::push::Messaging::onMessageReceived(*me,
                                                             [self](const platform::push::MessageReceivedEventArgs& e) {
                                                                 if (FirebaseAl* f = self.get())
                                                                     f->OnMessageReceived(e);
                                                             });
            }
            // This stands outside the flag test above because Subscribe has a guard of its own,
            // which it also needs when called through the method table.
            me->Subscribe();
            me->CallFirebaseInitApi("initialized");
        } else {
            platform::Log::info(std::string("Push messaging is unavailable this run: ") +
                                platform::push::statusName(status));
        }
        if (!platform::push::Analytics::setAnalyticsCollectionEnabled(true))
            platform::Log::warning("Firebase analytics set-up failed");
    });
}

void FirebaseAl::Subscribe() {
    if (subscribed_) return;
    // Records that the topic was asked for, not that the SDK confirmed it.
    subscribed_ = true;
    platform::push::Messaging::subscribe(kTopic);
}

void FirebaseAl::OnTokenReceived(const std::string& token) {
    // Kept before sending, so the token is still at hand for a later SaveFcmToken call when this
    // one sends nothing or fails.
    latestFcmToken = token;
    platform::Log::info("Received Registration Token: " + platform::shortForLog(token));
    SaveFcmToken(latestFcmToken);
}

platform::net::Form FirebaseAl::tokenForm(const std::string& token) const {
    platform::net::Form f;
    // Reads deviceID as it stands now, which is why SaveFcmToken fills an empty one before calling
    // this.
    f.add("game_id", ApiFunctions::kGameId).add("mobile_id", deviceID).add("fcm_token", token);
    return f;
}

void FirebaseAl::SaveFcmToken(const std::string& fcmToken) {
    // No token yet, or nowhere to send it (the account has said the game is offline).
    if (fcmToken.empty() || HttpApiUri::offline()) return;
    // Covers a call that comes before start has set the id.
    if (deviceID.empty()) deviceID = platform::Device::deviceId();
    const std::string shown = platform::shortForLog(fcmToken);
    auto failed = [] { platform::Log::info("Fcm token is not saved"); };
    // Neither handler captures the component, so the reply can arrive after it is destroyed. Only
    // the shortened token is captured for the log line.
    HttpApi::Post(
        HttpApiUri::apiUrl() + "/add/token/fcm", tokenForm(fcmToken), true,
        [shown, failed](const ApiResponse& reply) {
            // This sees a readable reply with a bad status; a body that is no reply record goes to
            // the second handler instead. Both log the same line and leave the stored time as it
            // was.
            if (!reply.IsSuccess) return failed();
            LocalDataManager::Instance().setStringValue(kSavedTimeKey, localDateTimeText());
            platform::Log::info("Fcm token is saved = " + shown);
        },
        [failed](const std::string&) { failed(); });
}

void FirebaseAl::OnMessageReceived(const platform::push::MessageReceivedEventArgs&) { CallFirebaseInitApi("message"); }

std::string FirebaseAl::localDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills the local t, where plain localtime would return a buffer shared with other
    // callers.
    localtime_r(&now, &t);
    // Hours 0 and 12 both leave a remainder of 0 and are shown as 12: 0:05 becomes 12:05 AM, 12:05
    // becomes 12:05 PM, and 15:05 becomes 3:05 PM.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char text[48];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions. Minutes and seconds are
    // padded to two digits, the other numbers are not.
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, hour12,
                  t.tm_min, t.tm_sec, t.tm_hour < 12 ? "AM" : "PM");
    return text;
}

const platform::MethodTable& FirebaseAl::methods() const {
    // Built once, at the first call, on top of the base component's table. The names are plain
    // strings, so the compiler won't notice when one no longer matches its method.
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("InitFirebase", &FirebaseAl::InitFirebase),
                                                 platform::method("UpdateFireBase", &FirebaseAl::UpdateFireBase),
                                                 platform::method("Subscribe", &FirebaseAl::Subscribe),
                                                 platform::method("SaveFcmToken", &FirebaseAl::SaveFcmToken),
                                             });
    return table;
}
