// The game's small client for its REST backend: the base addresses, a GET and a form POST that
// complete later on the main thread, and the reply records read from the JSON body.
//
//   CourierClient::HttpApi::Post(CourierClient::HttpApiUri::apiUrl() + "/add/game/play", form, true,
//                                [](const CourierClient::ApiResponse& r) { ... r.IsSuccess ... },
//                                [](const std::string& why) { ... the operation failed ... });
//
// A request is advanced once per frame by the engine's web client (platform/net), which never
// blocks the frame and applies the safety rules: https only except loopback, 5 s to connect and
// 15 s in all, reply bodies up to 1 MB. The reply is classified by its HTTP status: 2xx is a
// success; anything else (0 when no reply came) is not, its body goes to the log and is read as
// an ErrorResponse. A POST's body is read as an ApiMessage whatever the status; a body that is
// not JSON ends the POST as a failure instead of a reply (a GET's error page gets a made-up
// ErrorResponse instead).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/Form.h"
#include "platform/net/WebRequest.h"

namespace CourierClient {

/// The backend's addresses, read from the settings when asked.
struct HttpApiUri {
    /// A test backend's base address: the setting "backendTest". No request uses it.
    static std::string testUrl();
    /// The live backend's base address: the setting "backend" (--backend URL) without a trailing
    /// '/'; empty when the game is offline.
    static std::string liveUrl();
    /// liveUrl() + "/api": every request of the game is this followed by an endpoint path.
    static std::string apiUrl();
    /// No backend address is set: the game sends nothing this run.
    static bool offline();
};

/// The four fields both reply records read from a body, keys matched regardless of letter case;
/// keys that match no field are ignored, fields with no key stay empty, false or 0.
struct ReplyFields {
    std::string Message;  ///< "message"
    bool Error = false;   ///< "error"
    int StatusCode = 0;   ///< "statusCode"
    std::string version;  ///< "version"
};
struct ApiMessage : ReplyFields {};
struct ErrorResponse : ReplyFields {};

/// What an operation completes with.
struct ApiResponse {
    bool IsSuccess = false;              ///< the status was 2xx
    std::string Text;                    ///< the reply body (empty when there was none)
    std::optional<ApiMessage> Api;       ///< the body as an ApiMessage (POST only; empty for an empty body)
    std::optional<ErrorResponse> Error;  ///< set only when IsSuccess is false and the body said something
};

/// Reads a reply body into `out`: an empty body (or JSON null) is no record, a JSON object is the
/// record; anything else (not JSON, another kind of value, a field of the wrong type) is false
/// with the reason in `why`.
bool readReply(std::string_view body, std::optional<ReplyFields>& out, std::string& why);

class HttpApi {
public:
    using OnReply = std::function<void(const ApiResponse&)>;
    /// The operation ended without a reply record (a POST body that is not JSON); the reason has
    /// been logged.
    using OnFailure = std::function<void(const std::string& why)>;

    /// GETs the full address `uri`. `headerToken` is accepted and changes nothing.
    static platform::net::WebRequest Get(const std::string& uri, bool headerToken, OnReply onReply,
                                         OnFailure onFailure = {});
    /// POSTs the form, fields in the order added, as application/x-www-form-urlencoded.
    /// `headerToken` is accepted and changes nothing.
    static platform::net::WebRequest Post(const std::string& uri, const platform::net::Form& body, bool headerToken,
                                          OnReply onReply, OnFailure onFailure = {});

    /// True when the status is outside 200..299 (0 included: no reply came).
    static bool IsErrorOccured(std::int64_t statusCode) { return statusCode < 200 || statusCode >= 300; }

    /// The made-up error record of a reply whose body could not be read:
    /// "Request was failed due to " + the request's own error, Error true, StatusCode 400.
    static ErrorResponse fallbackError(const std::string& requestError);
};

}  // namespace CourierClient
