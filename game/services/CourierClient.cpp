/*
 * Turns finished web requests into the game's reply records. Get and Post give the web client a
 * callback that ends in complete, which classifies the status, reads the body through readReply
 * and calls at most one of the two handlers. The methods part ways at an unreadable body: a POST
 * then goes to onFailure, while a GET still reaches onReply. No state is kept between requests.
 */
#include "game/services/CourierClient.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/json/Json.h"

namespace CourierClient {

namespace {

/// An error page can be up to the client's 1 MB; the log keeps its start.
constexpr std::size_t kLoggedBody = 1000;

// UTF-8 continuation bytes have the form 10xxxxxx, so the cut steps back until it stands on a byte
// that begins a letter. With a three-byte letter at bytes 999 to 1001, body[1000] is a
// continuation, cut drops to 999 and the whole letter is left out.
std::string forLog(const std::string& body) {
    if (body.size() <= kLoggedBody) return body;
    // Cut at a letter's start, so the line stays valid UTF-8.
    std::size_t cut = kLoggedBody;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
    return body.substr(0, cut) + "… (" + std::to_string(body.size()) + " bytes)";
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

/// One field: absent or null leaves the default; a value of another type is a failure.
template <class T>
bool readField(const platform::Json& obj, const char* key, T& out, std::string& why) {
    const platform::Json* v = platform::findKeyNoCase(obj, key);
    if (!v || v->is_null()) return true;
    std::string reason;
    if (platform::jsonRead(*v, out, reason)) return true;
    why = std::string(key) + ": " + reason;
    return false;
}

template <class Record>
std::optional<Record> asRecord(const std::optional<ReplyFields>& fields) {
    if (!fields) return std::nullopt;
    Record r;
    // The two record types add no members to ReplyFields, so copying the base part fills the whole
    // record.
    static_cast<ReplyFields&>(r) = *fields;
    return r;
}

/// Steps 3 to 7 of a request: classify, log, read the records, complete.
void complete(platform::net::Method method, const std::string& uri, const platform::net::WebResult& result,
              const HttpApi::OnReply& onReply, const HttpApi::OnFailure& onFailure) {
    ApiResponse response;
    response.Text = result.text;
    response.IsSuccess = !HttpApi::IsErrorOccured(result.status);
    if (!response.IsSuccess) {
        if (!result.text.empty()) platform::Log::info(forLog(result.text));
        std::optional<ReplyFields> error;
        std::string why;
        // An empty or null body reads successfully as no record, which leaves Error unset; the
        // made-up record is only for a body that can't be read.
        if (readReply(result.text, error, why)) response.Error = asRecord<ErrorResponse>(error);
        else response.Error = HttpApi::fallbackError(result.error);
    }
    // This second read happens whatever the status. A 500 with a JSON object fills both Error and
    // Api; a 500 with an HTML page gets the made-up Error, but then ends in onFailure and the
    // response is dropped.
    if (method == platform::net::Method::Post) {
        std::optional<ReplyFields> api;
        std::string why;
        if (!readReply(result.text, api, why)) {
            platform::Log::error(platform::strCat("HttpApi: POST ", uri, " (status ", result.status,
                                                  ") ended without a reply: the body is not a reply record: ", why));
            if (onFailure) onFailure(why);
            return;
        }
        response.Api = asRecord<ApiMessage>(api);
    }
    // Calling an empty std::function throws, so this test is what lets a caller leave the handler
    // out.
    if (onReply) onReply(response);
}

}  // namespace

std::string HttpApiUri::testUrl() {
    std::string url = platform::Settings::get("backendTest");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string HttpApiUri::liveUrl() { return platform::net::backendBase(); }

// Offline this is just "/api", so a sender has to ask offline() first.
std::string HttpApiUri::apiUrl() { return liveUrl() + "/api"; }

bool HttpApiUri::offline() { return liveUrl().empty(); }

// The output is cleared first and set only after all four fields were read, so a false return
// never leaves a half-filled record.
bool readReply(std::string_view body, std::optional<ReplyFields>& out, std::string& why) {
    out.reset();
    if (blank(body)) return true;
    platform::JsonParseResult parsed = platform::parseJson(body);
    if (!parsed) {
        why = parsed.error;
        return false;
    }
    if (parsed.value.is_null()) return true;
    if (!parsed.value.is_object()) {
        why = std::string("expected an object, found ") + parsed.value.type_name();
        return false;
    }
    ReplyFields r;
    // The || chain stops at the first field of a wrong type, so the reason names that one.
    if (!readField(parsed.value, "message", r.Message, why) || !readField(parsed.value, "error", r.Error, why) ||
        !readField(parsed.value, "statusCode", r.StatusCode, why) ||
        !readField(parsed.value, "version", r.version, why))
        return false;
    out = std::move(r);
    return true;
}

// The 400 is fixed: a request that ended with status 0 or 503 gets it too.
ErrorResponse HttpApi::fallbackError(const std::string& requestError) {
    ErrorResponse e;
    e.Message = "Request was failed due to " + requestError;
    e.Error = true;
    e.StatusCode = 400;
    return e;
}

platform::net::WebRequest HttpApi::Get(const std::string& uri, bool /*headerToken*/, OnReply onReply,
                                       OnFailure onFailure) {
    return platform::net::get(
        uri, [uri, onReply = std::move(onReply), onFailure = std::move(onFailure)](const platform::net::WebResult& r) {
            complete(platform::net::Method::Get, uri, r, onReply, onFailure);
        });
}

platform::net::WebRequest HttpApi::Post(const std::string& uri, const platform::net::Form& body, bool /*headerToken*/,
                                        OnReply onReply, OnFailure onFailure) {
    return platform::net::post(
        uri, body,
        [uri, onReply = std::move(onReply), onFailure = std::move(onFailure)](const platform::net::WebResult& r) {
            // Passing Post here is what makes complete fill Api and lets onFailure run.
            complete(platform::net::Method::Post, uri, r, onReply, onFailure);
        });
}

}  // namespace CourierClient
