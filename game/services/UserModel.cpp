/*
 * Turns the account reply into a UserModel, and a UserModel into JSON for dumps. Reading fills a
 * local model through Fields readers, one per nesting level, which share one error string; once
 * that holds a reason, later reads do nothing. The caller's model is replaced only if the string
 * is still empty at the end.
 */
#include "game/services/UserModel.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/json/Json.h"

namespace {

using platform::Json;

/// Reads `obj`'s fields in turn; the first failure is kept with its path.
class Fields {
public:
    // An empty why is what ok() takes as no failure, so read() clears it before making a reader.
    // The object and why are held by reference and must outlive the reader.
    Fields(const Json& obj, std::string path, std::string& why) : obj_(obj), path_(std::move(path)), why_(why) {}

    template <class T>
    Fields& operator()(const char* key, T& out) {
        const Json* v = at(key);
        if (!v) return *this;
        std::string reason;
        if (!platform::jsonRead(*v, out, reason)) fail(key, reason);
        return *this;
    }
    // Absent or null leaves the optional as it was, without a value in a new model, while an empty
    // JSON string does set it.
    Fields& operator()(const char* key, std::optional<std::string>& out) {
        const Json* v = at(key);
        if (!v) return *this;
        std::string text, reason;
        if (platform::jsonRead(*v, text, reason)) out = std::move(text);
        else fail(key, reason);
        return *this;
    }
    /// A nested object: absent or null leaves it empty.
    const Json* object(const char* key) {
        const Json* v = at(key);
        if (v && !v->is_object()) fail(key, std::string("expected an object, found ") + v->type_name());
        // ok() is asked again because fail() may have run just above, when v is set but is not an
        // object.
        return ok() ? v : nullptr;
    }
    bool ok() const { return why_.empty(); }
    // The path "data.user" and the key "id" give "data.user.id"; at the top level the path is
    // empty and the key stands alone.
    std::string child(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

private:
    const Json* at(const char* key) const {
        if (!ok()) return nullptr;
        const Json* v = platform::findKeyNoCase(obj_, key);
        return v && !v->is_null() ? v : nullptr;
    }
    void fail(const char* key, const std::string& reason) { why_ = child(key) + ": " + reason; }

    const Json& obj_;
    std::string path_;
    std::string& why_;
};

}  // namespace

bool UserModel::read(std::string_view text, UserModel& out, std::string& why) {
    why.clear();
    platform::JsonParseResult parsed = platform::parseJson(text);
    if (!parsed) {
        why = parsed.error;
        return false;
    }
    if (!parsed.value.is_object()) {
        why = std::string("expected an object, found ") + parsed.value.type_name();
        return false;
    }
    UserModel m;
    Fields top(parsed.value, "", why);
    top("message", m.message)("error", m.error)("statusCode", m.statusCode)("version", m.version);
    if (const Json* data = top.object("data")) {
        // Set as soon as the object is found, even if it has no user, so toDumpJson can tell the
        // cases apart: missing data is dumped as null, data without a user as an object whose user
        // is null.
        m.data.emplace();
        Fields inData(*data, "data", why);
        if (const Json* user = inData.object("user")) {
            User u;
            Fields f(*user, "data.user", why);
            f("id", u.id)("name", u.name)("email", u.email)("created_at", u.created_at)("updated_at", u.updated_at);
            f("fcm_token", u.fcm_token)("mobile_id", u.mobile_id)("total_game_played", u.total_game_played);
            m.data->user = std::move(u);
        }
    }
    if (!why.empty()) return false;
    out = std::move(m);
    return true;
}

Json UserModel::toDumpJson() const {
    Json j = {{"message", message}, {"error", error}, {"statusCode", statusCode}, {"version", version}};
    if (!data) {
        j["data"] = nullptr;
    } else if (const User* u = user()) {
        j["data"] = {{"user",
                      {{"id", u->id},
                       {"name", u->name},
                       {"email", u->email},
                       {"created_at", u->created_at},
                       {"updated_at", u->updated_at},
                       {"fcm_token", u->fcm_token ? Json(platform::shortForLog(*u->fcm_token)) : Json()},
                       {"mobile_id", platform::shortForLog(u->mobile_id)},
                       {"total_game_played", u->total_game_played}}}};
    } else {
        j["data"] = {{"user", nullptr}};
    }
    return j;
}
