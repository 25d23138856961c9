// The three endpoints the game calls, apart from the HTTP server that carries them: a form body
// in, a status and a JSON reply out.
//
//   POST /api/user/create/auto   game_id, mobile_id            the device's user (made once)
//   POST /api/add/game/play      game_id, mobile_id            one more game played
//   POST /api/add/token/fcm      game_id, mobile_id, fcm_token the device's push token
//
// Replies: {"message","error","statusCode","data"?,"version"}; registration's data is
// {"user":{"id","name","email","created_at","updated_at","fcm_token" (null until sent),
// "mobile_id","total_game_played" (decimal text)}}. A bad form is 400, an unknown device 404, a
// database failure 500, each with {"message","error":true,"statusCode"}.
#pragma once

#include <string>
#include <string_view>

#include "server/UserStore.h"

namespace server {

struct ApiReply {
    int status = 200;
    std::string body;  ///< JSON
    std::string note;  ///< what the server's log line says about it (ids shortened)
};

class Api {
public:
    static constexpr std::size_t kMaxMobileId = 128;
    static constexpr std::size_t kMaxToken = 4096;

    Api(UserStore& store, std::string gameVersion) : store_(store), version_(std::move(gameVersion)) {}

    /// Whether `path` is one of the endpoints.
    static bool knows(std::string_view path);
    /// Answers a POST to one of the endpoints.
    ApiReply handle(std::string_view path, std::string_view contentType, std::string_view body);

    /// {"message":…,"error":true,"statusCode":status}.
    static std::string errorBody(int status, std::string_view message);

    const std::string& version() const { return version_; }

private:
    UserStore& store_;
    std::string version_;
};

/// First 6 characters and "…", for log lines.
std::string shortId(std::string_view id);

}  // namespace server
