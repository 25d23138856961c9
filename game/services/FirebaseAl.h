// Push messaging: starts the push and analytics SDK, subscribes the device to the game's broadcast
// topic, and sends the device's push token to the backend whenever the SDK hands one over. The
// component is kept across scene loads; a second one (a later scene's copy) removes itself.
// Incoming messages are left to the SDK: the game shows nothing for them.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/net/Form.h"
#include "platform/sdk/push/Push.h"

class FirebaseAl : public platform::Component {
public:
    /// The one kept component.
    static inline platform::Ref<FirebaseAl> instance;
    /// The game's broadcast topic.
    static constexpr const char* kTopic = "/topics/harborlights";
    /// Settings key of the local date and time of the last token the backend accepted.
    static constexpr const char* kSavedTimeKey = "Last_Save_Fcm_Token_Time";

    /// The last token the SDK reported; empty until one came.
    std::string latestFcmToken;
    /// The device's identifier, set at start (the one the account sends).
    std::string deviceID;

    /// Takes `instance`, or destroys this object when another component holds it.
    void awake() override;
    void start() override;

    /// Asks the SDK to check its dependencies; once it answers available, attaches the token and
    /// message handlers and subscribes to the topic (each once per run); whatever the answer,
    /// switches analytics collection on.
    void InitFirebase();
    /// Runs InitFirebase again; nothing calls it.
    void UpdateFireBase() { InitFirebase(); }
    /// Subscribes to kTopic.
    void Subscribe();
    /// Keeps the token, logs it (shortened) and sends it.
    void OnTokenReceived(const std::string& token);
    /// POSTs the token; on success stores the time under kSavedTimeKey. An empty token (none
    /// arrived yet) and offline play send nothing.
    void SaveFcmToken(const std::string& fcmToken);
    void OnMessageReceived(const platform::push::MessageReceivedEventArgs& e);
    /// Nothing to do; the initialisation and the message handler call it.
    void CallFirebaseInitApi(const std::string& message) {}

    /// "game_id" 23003, "mobile_id" the device id and "fcm_token", in that order.
    platform::net::Form tokenForm(const std::string& token) const;
    /// The local date and time as the stored text: "M/d/yyyy h:mm:ss AM".
    static std::string localDateTimeText();

    /// Whether the handlers are attached and the topic subscription asked for.
    bool handlersAttached() const { return handlersAttached_; }
    bool subscribed() const { return subscribed_; }

    const platform::MethodTable& methods() const override;

private:
    bool handlersAttached_ = false;
    bool subscribed_ = false;
};
