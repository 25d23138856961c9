// The account: at every launch the device registers with the backend under the game's number and
// the device's identifier, the reply becomes the held account record and is stored, and the
// backend's version decides between the forced-update popup and the daily-reward popup. Each
// league match started from the menu, and each restart from the pause dialog, reports one game
// played. Nothing waits for these requests; their answers arrive frames later (a play report made
// before the registration has answered is sent once it has).
//
// With no backend address (the default) nothing is sent: one log line says the game is offline,
// and the daily-reward popup opens as after an equal version check.
#pragma once

#include <string>

#include "game/services/AccountListener.h"
#include "game/services/UserModel.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/net/Form.h"

class ApiFunctions : public platform::Component {
public:
    /// The first account component; a later one leaves it as it is.
    static inline platform::Ref<ApiFunctions> instance;
    /// The game's number on the backend.
    static constexpr int kGameId = 23003;
    /// Settings key of the raw text of the last successful registration reply.
    static constexpr const char* kUserKey = "isUserLoggedIn";

    /// The device's identifier, set at start.
    std::string deviceID;

    /// The game state's side of the account: it holds the record. Set by the game as it installs.
    static void setGameState(AccountListener* listener) { gameState_ = listener; }
    /// The main menu's side: it opens the popups. Forgotten once `owner` is destroyed.
    static void setMenu(AccountListener* listener, const platform::Object& owner);
    /// Forgets the menu's side if `owner` registered it.
    static void clearMenu(const platform::Object& owner);

    void awake() override;
    /// Takes the device id and starts the registration (or, offline, says so and opens the
    /// daily-reward popup).
    void start() override;

    /// POSTs the registration; success: SerializeUserData, failure: "Login Failed"; then, in both
    /// cases, CheckUserLoggedInOrNot.
    void UserAutoRegisterAsync();
    /// Reads the reply as the held record, runs the version check, stores the text.
    void SerializeUserData(const std::string& text);
    /// "Versions : APP & BACKEND"; equal texts open the daily-reward popup, others the
    /// forced-update popup.
    void CheckForUpdate(const UserModel& model);
    /// Takes the stored record (if any) as the held one and logs in; a record without a push token
    /// has the push component send its latest one.
    void CheckUserLoggedInOrNot();
    /// POSTs one game played: "Gameplay Successful" or "Gameplay Failed". While the launch's
    /// registration is unanswered the report waits for it (the backend counts plays only for a
    /// device it knows, so one sent first would be lost).
    void UserGamePlayUpdate();
    /// Opens the game's store page (the setting "storeUrl").
    void GoToPlayStore() { openStorePage(); }

    /// The store page in the browser or store app.
    static void openStorePage();
    /// One game played, from the menu's league start or the pause dialog's restart: the account
    /// component's UserGamePlayUpdate, or a log line (once) when the scene has none.
    static void reportGamePlayed();

    /// "game_id" 23003 and "mobile_id" the device id, in that order.
    platform::net::Form form() const;

    const platform::MethodTable& methods() const override;

private:
    static void versionChecked(bool sameVersion);
    /// The registration has answered (either way): the reports that waited for it go out.
    void registrationAnswered();

    bool registering_ = false;
    int playsWaiting_ = 0;

    static inline AccountListener* gameState_ = nullptr;
    static inline AccountListener* menu_ = nullptr;
    static inline platform::Ref<const platform::Object> menuOwner_;
};
