// What the account tells the layers above it. The game state holds the account record
// (GameManager.userModel, isUserLoggedIn) and the daily-reward flag; the main menu opens the
// popup the version check asks for. Both stand above the account, so they listen through this
// interface, which the account owns, and the account never includes them.
#pragma once

#include "game/services/UserModel.h"

class AccountListener {
public:
    virtual ~AccountListener() = default;
    /// A record read from a reply or from the stored text is now the held one.
    virtual void onUserModel(const UserModel& model) {}
    /// The stored record was taken: the device counts as logged in for the rest of the run.
    virtual void onLoggedIn() {}
    /// The version check: `sameVersion` when the backend's version text equals the
    /// application's (the daily-reward popup), else the forced-update popup. Offline play answers
    /// as if the versions were equal.
    virtual void onVersionChecked(bool sameVersion) {}
};
