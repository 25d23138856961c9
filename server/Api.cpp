/*
 * Turns one form POST into an ApiReply. handle() checks path, content type, form syntax, duplicate
 * names, game_id and mobile_id in that order, and the first failure ends the call with a 4xx. Only
 * a request that passes them reaches the store, whose answer becomes the JSON body and a shortened
 * log note. The store tells "no such user" from "database failed" by whether its error text is
 * set, and that picks 404 or 500. Object keys keep the order they are written in, because json is
 * nlohmann's ordered type.
 */
#include "server/Api.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <nlohmann/json.hpp>

#include "server/FormData.h"

namespace server {

namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view kRegister = "/api/user/create/auto";
constexpr std::string_view kPlay = "/api/add/game/play";
constexpr std::string_view kToken = "/api/add/token/fcm";

ApiReply error(int status, std::string message) { return {status, Api::errorBody(status, message), message}; }

// The cast to unsigned char matters: with a signed char, bytes of 0x80 and up would be negative,
// pass the c < 0x20 test and make non-ASCII text count as control characters.
bool hasControl(std::string_view s, bool spaceToo) {
    return std::any_of(s.begin(), s.end(), [spaceToo](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || (spaceToo && c == ' ');
    });
}

// Parameters after ";" are dropped and case is ignored, so "Application/X-WWW-Form-Urlencoded ;
// charset=utf-8" matches. The space left before the ";" is why trailing spaces are trimmed.
bool isFormType(std::string_view type) {
    std::string t(type.substr(0, type.find(';')));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t == "application/x-www-form-urlencoded";
}

// The play count goes out as a string, 12 as "12", while id stays a number. A user without a token
// gets an explicit null, so the key is present either way.
json userJson(const User& u) {
    return {{"id", u.id},
            {"name", u.name},
            {"email", u.email},
            {"created_at", u.createdAt},
            {"updated_at", u.updatedAt},
            {"fcm_token", u.fcmToken ? json(*u.fcmToken) : json(nullptr)},
            {"mobile_id", u.mobileId},
            {"total_game_played", std::to_string(u.totalGamePlayed)}};
}

}  // namespace

std::string shortId(std::string_view id) {
    std::size_t end = 0;
    // Counts UTF-8 characters, not bytes: after each lead byte the inner loop takes its
    // continuation bytes (10xxxxxx), so the cut can't split a character. "abcdefgh" gives
    // "abcdef…"; a shorter id is kept whole and still gets the "…".
    for (std::size_t letters = 0; end < id.size() && letters < 6; ++letters) {
        ++end;
        while (end < id.size() && (static_cast<unsigned char>(id[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(id.substr(0, end)) + "…";
}

bool Api::knows(std::string_view path) { return path == kRegister || path == kPlay || path == kToken; }

std::string Api::errorBody(int status, std::string_view message) {
    // The replace handler is needed because the message may quote the request path, which has not
    // been checked as UTF-8; the default handler would throw on a bad byte.
    return json{{"message", message}, {"error", true}, {"statusCode", status}}.dump(-1, ' ', false,
                                                                                    json::error_handler_t::replace);
}

ApiReply Api::handle(std::string_view path, std::string_view contentType, std::string_view body) {
    if (!knows(path)) return error(404, "no such endpoint: " + std::string(path));
    if (!isFormType(contentType)) return error(400, "the body must be an application/x-www-form-urlencoded form");

    FormFields fields;
    std::string why;
    if (!decodeForm(body, fields, why)) return error(400, why);
    std::map<std::string, std::string> form;
    // emplace refuses a name already in the map, so a repeated field is an error instead of one
    // value silently winning.
    for (auto& [name, value] : fields)
        if (!form.emplace(name, value).second) return error(400, "the field " + name + " is given more than once");
    auto field = [&](const char* name) -> const std::string* {
        auto it = form.find(name);
        return it == form.end() ? nullptr : &it->second;
    };

    const std::string* gameText = field("game_id");
    if (!gameText) return error(400, "the field game_id is missing");
    std::int64_t gameId = 0;
    {
        const char* b = gameText->data();
        const char* e = b + gameText->size();
        auto [p, ec] = std::from_chars(b, e, gameId);
        // Nine digits at most keeps the id at or below 999999999. p != e refuses trailing text, so
        // "12x" fails although from_chars reads 12 from it.
        if (gameText->empty() || gameText->size() > 9 || ec != std::errc{} || p != e || gameId <= 0 ||
            (*gameText)[0] == '+' || (*gameText)[0] == '-')
            return error(400, "game_id must be a whole number above 0");
    }
    const std::string* mobileId = field("mobile_id");
    if (!mobileId) return error(400, "the field mobile_id is missing");
    if (mobileId->empty() || mobileId->size() > kMaxMobileId || hasControl(*mobileId, false))
        return error(400, "mobile_id must be 1 to 128 characters of text");

    std::string dbError;
    std::optional<User> user;
    json reply;
    std::string note;
    if (path == kRegister) {
        bool created = false;
        user = store_.registerUser(gameId, *mobileId, created, dbError);
        // Registration makes a missing user, so an empty result here means failure, never "not
        // found".
        if (!user) return error(500, "the user could not be stored: " + dbError);
        reply = {{"message", created ? "User created" : "User found"},
                 {"error", false},
                 {"statusCode", 200},
                 {"data", {{"user", userJson(*user)}}},
                 {"version", version_}};
        note = std::string(created ? "created" : "found") + " user " + std::to_string(user->id);
    } else if (path == kPlay) {
        user = store_.addGamePlay(gameId, *mobileId, dbError);
        // The error text must be tested first: an empty user with an empty dbError is an unknown
        // device, not a fault of the database.
        if (!user && !dbError.empty()) return error(500, "the game could not be counted: " + dbError);
        if (!user) return error(404, "no user has this mobile_id; register it first");
        reply = {{"message", "Game play added"},
                 {"error", false},
                 {"statusCode", 200},
                 {"data", {{"total_game_played", std::to_string(user->totalGamePlayed)}}},
                 {"version", version_}};
        note = "user " + std::to_string(user->id) + " played " + std::to_string(user->totalGamePlayed);
    } else {
        const std::string* token = field("fcm_token");
        if (!token) return error(400, "the field fcm_token is missing");
        // Unlike mobile_id, a token may not contain spaces either, hence the true.
        if (token->empty() || token->size() > kMaxToken || hasControl(*token, true))
            return error(400, "fcm_token must be 1 to 4096 characters with no spaces");
        user = store_.setToken(gameId, *mobileId, *token, dbError);
        if (!user && !dbError.empty()) return error(500, "the token could not be stored: " + dbError);
        if (!user) return error(404, "no user has this mobile_id; register it first");
        reply = {{"message", "Fcm token saved"}, {"error", false}, {"statusCode", 200}, {"version", version_}};
        note = "user " + std::to_string(user->id) + " token " + shortId(*token);
    }
    note += " (mobile_id " + shortId(*mobileId) + ")";
    return {200, reply.dump(-1, ' ', false, json::error_handler_t::replace), note};
}

}  // namespace server
