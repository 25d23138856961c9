/*
 * Registers the device with the backend and passes the resulting account record and version
 * verdict to two listeners, the game state and the menu. A usable reply goes through
 * SerializeUserData, which stores its text; CheckUserLoggedInOrNot then reads the stored text back
 * and signals the login. A failed registration skips the first step, so the record of an earlier
 * run serves instead. Play reports made while the registration is open are counted and sent after
 * it ends.
 */
#include "game/services/ApiFunctions.h"

#include <utility>

#include "game/services/CourierClient.h"
#include "game/services/FirebaseAl.h"
#include "game/services/LocalDataManager.h"
#include "game/services/StorePage.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

using CourierClient::ApiResponse;
using CourierClient::HttpApi;
using CourierClient::HttpApiUri;

// The listener is a plain pointer and says nothing about its own lifetime, so `owner` is watched
// beside it. A second call replaces both.
void ApiFunctions::setMenu(AccountListener* listener, const platform::Object& owner) {
    menu_ = listener;
    menuOwner_ = &owner;
}

void ApiFunctions::clearMenu(const platform::Object& owner) {
    // A menu torn down after its successor has registered must not remove the successor's entry.
    if (menuOwner_.get() != &owner) return;
    menu_ = nullptr;
    menuOwner_.reset();
}

void ApiFunctions::versionChecked(bool sameVersion) {
    // The game state first: the daily-reward panel reads its flag as it opens.
    if (gameState_) gameState_->onVersionChecked(sameVersion);
    // menu_ keeps its value when the owner is destroyed; only the reference shows that the pointer
    // may no longer be called.
    if (menu_ && menuOwner_.get()) {
        menu_->onVersionChecked(sameVersion);
    } else {
        platform::Log::once(platform::LogLevel::Info, "ApiFunctions.noMenu",
                            "ApiFunctions: no main menu to open the popup of the version check");
    }
}

void ApiFunctions::awake() {
    if (!instance) instance = this;
}

void ApiFunctions::start() {
    deviceID = platform::Device::deviceId();
    platform::Log::info("Device ID: " + platform::shortForLog(deviceID));
    if (HttpApiUri::offline()) {
        // Offline play still gets its daily reward, and keeps the record of an earlier online run.
        platform::Log::info("Offline: no backend address is set (--backend URL), so nothing is sent to the backend");
        versionChecked(true);
        CheckUserLoggedInOrNot();
        return;
    }
    UserAutoRegisterAsync();
}

// Shared by both POSTs. deviceID is filled in start(), so a form built earlier would carry an
// empty identifier.
platform::net::Form ApiFunctions::form() const {
    platform::net::Form f;
    f.add("game_id", kGameId).add("mobile_id", deviceID);
    return f;
}

void ApiFunctions::UserAutoRegisterAsync() {
    // The reply arrives frames later, when the component may be gone, so the callbacks test this
    // reference before they touch a member.
    platform::Ref<ApiFunctions> self(this);
    // A reply that is not a record at all (an error page) is a failed registration too: the
    // player keeps the record of the last launch.
    auto failed = [self] {
        platform::Log::info("Login Failed");
        if (!self) return;
        self->CheckUserLoggedInOrNot();
        self->registrationAnswered();
    };
    // While this is set, play reports only raise playsWaiting_. Every outcome must therefore reach
    // registrationAnswered(), or they would wait for the rest of the run.
    registering_ = true;
    HttpApi::Post(
        HttpApiUri::apiUrl() + "/user/create/auto", form(), true,
        [self, failed](const ApiResponse& reply) {
            if (!self) return;
            if (!reply.IsSuccess) return failed();
            self->SerializeUserData(reply.Text);
            self->CheckUserLoggedInOrNot();
            self->registrationAnswered();
        },
        [failed](const std::string&) { failed(); });
}

void ApiFunctions::registrationAnswered() {
    // Cleared before the loop, because UserGamePlayUpdate would otherwise count each report as
    // waiting again. With 2 waiting, each pass would add one and take one off, and the loop would
    // never end; cleared first, it sends two requests and stops at 0.
    registering_ = false;
    for (; playsWaiting_ > 0; --playsWaiting_) UserGamePlayUpdate();
}

void ApiFunctions::SerializeUserData(const std::string& text) {
    UserModel model;
    std::string why;
    if (!UserModel::read(text, model, why)) {
        platform::Log::error("SerializeUserData: the reply is not an account record: " + why);
        return;
    }
    // The game state holds the new record before the version check reaches any listener.
    if (gameState_) gameState_->onUserModel(model);
    CheckForUpdate(model);
    if (!LocalDataManager::Instance().setStringValue(kUserKey, text))
        platform::Log::error("SerializeUserData: the account record was not stored: " +
                             LocalDataManager::Instance().lastError());
}

void ApiFunctions::CheckForUpdate(const UserModel& model) {
    const std::string app = platform::Device::appVersion();
    platform::Log::info("Versions : " + app + " & " + model.version);
    // The texts must match exactly: "1.2" against "1.2.0" counts as a different version, and so
    // does an application newer than the backend's text.
    versionChecked(app == model.version);
}

void ApiFunctions::CheckUserLoggedInOrNot() {
    const std::string stored = LocalDataManager::Instance().getStringValue(kUserKey, "");
    if (stored.empty()) return;
    UserModel model;
    std::string why;
    if (!UserModel::read(stored, model, why)) {
        platform::Log::error("CheckUserLoggedInOrNot: the stored account record cannot be read: " + why);
        return;
    }
    // The login is signalled before the user is looked at, so a readable record without a user
    // still counts as logged in and only the token step is skipped.
    if (gameState_) {
        gameState_->onUserModel(model);
        gameState_->onLoggedIn();
    }
    const User* user = model.user();
    if (!user) {
        platform::Log::error("CheckUserLoggedInOrNot: the stored account record has no user");
        return;
    }
    if (user->fcm_token) return;
    // The backend has no push token for this device yet: send the latest one, if one came.
    if (FirebaseAl* push = FirebaseAl::instance.get()) {
        push->SaveFcmToken(push->latestFcmToken);
    } else {
        platform::Log::once(platform::LogLevel::Info, "ApiFunctions.noPush",
                            "ApiFunctions: no push component, so no push token to send");
    }
}

void ApiFunctions::UserGamePlayUpdate() {
    // Tested before registering_, since offline play starts no registration that could later
    // release a waiting report.
    if (HttpApiUri::offline()) return;
    if (registering_) {
        ++playsWaiting_;
        return;
    }
    // Captures nothing from the component, so the answer can be logged even after the component is
    // destroyed.
    auto failed = [] { platform::Log::info("Gameplay Failed"); };
    HttpApi::Post(
        HttpApiUri::apiUrl() + "/add/game/play", form(), true,
        [failed](const ApiResponse& reply) {
            if (reply.IsSuccess) platform::Log::info("Gameplay Successful");
            else failed();
        },
        [failed](const std::string&) { failed(); });
}

void ApiFunctions::openStorePage() { platform::Device::openUrl(StorePage::url()); }

void ApiFunctions::reportGamePlayed() {
    if (ApiFunctions* api = instance.get()) {
        api->UserGamePlayUpdate();
    } else {
        platform::Log::once(platform::LogLevel::Info, "ApiFunctions.noAccount",
                            "ApiFunctions: no account component, so the game played is not reported");
    }
}

// The table is built once, on the first call, and shared by all instances. Its names are separate
// strings, so renaming a method does not change its entry.
const platform::MethodTable& ApiFunctions::methods() const {
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("UserAutoRegisterAsync", &ApiFunctions::UserAutoRegisterAsync),
                                  platform::method("SerializeUserData", &ApiFunctions::SerializeUserData),
                                  platform::method("CheckUserLoggedInOrNot", &ApiFunctions::CheckUserLoggedInOrNot),
                                  platform::method("UserGamePlayUpdate", &ApiFunctions::UserGamePlayUpdate),
                                  platform::method("GoToPlayStore", &ApiFunctions::GoToPlayStore),
                              });
    return table;
}
