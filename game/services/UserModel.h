// The backend's account record: the reply of the device registration, also kept as text in the
// settings store under "isUserLoggedIn". The game reads only `version` and `data.user.fcm_token`;
// the other fields are carried as they came.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonFwd.h"

struct User {
    int id = 0;
    std::string name;
    std::string email;
    std::string created_at;  ///< as the backend wrote it; nothing reads it
    std::string updated_at;
    /// The push token the backend holds for this device; empty (null) until one was sent.
    std::optional<std::string> fcm_token;
    std::string mobile_id;
    std::string total_game_played;  ///< decimal text
};

struct UserModel {
    /// "data": the reply's payload.
    struct Data {
        std::optional<User> user;
    };

    std::string message;
    bool error = false;
    int statusCode = 0;
    std::optional<Data> data;
    std::string version;  ///< the backend's current game version

    /// The user record, or nullptr when the reply had no "data" or no "user".
    const User* user() const { return data && data->user ? &*data->user : nullptr; }

    /// Reads a reply or the stored text, keys matched regardless of letter case, unknown keys
    /// ignored, null read as absent. False with the reason when the text is not JSON, not an
    /// object, or a field holds a value of another type.
    static bool read(std::string_view text, UserModel& out, std::string& why);

    /// The record for the console's dumps, the device id and the push token shortened as in log
    /// lines.
    platform::Json toDumpJson() const;
};
