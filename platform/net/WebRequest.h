// Web requests the game makes: a GET of an address or a form POST, answered later on the main
// thread. A request never blocks the frame: the engine's web client (WebClient.h) advances every
// request in flight once per frame, and a request is done in some later frame with a WebResult.
//
//   auto request = platform::net::post(platform::net::backendBase() + "/api/user/create/auto",
//   form,
//                                      [](const platform::net::WebResult& r) { ... });
//   ... or, from a routine, check request.isDone() once per frame and read request.result().
//
// Safety rules every request follows: an address that is not https is refused (the request ends
// at once as a failure, with a log line) unless its host is a loopback address (127.0.0.0/8, ::1,
// localhost); TLS certificates and host names are checked; the connection must open within 5 s
// and the whole request end within 15 s; a reply body over 1 MB is a failure, not a buffer;
// redirects are not followed; no cookies are kept.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/Form.h"

namespace platform::net {

enum class Method { Get, Post };
const char* methodName(Method method);  ///< "GET", "POST"

/// How a request ended.
struct WebResult {
    /// The HTTP status of a whole reply; 0 when none arrived: no network, refused connection or
    /// address, time limit, reply too large, or cancelled because the engine stopped.
    long status = 0;
    /// The reply body as UTF-8 text (invalid byte sequences read as U+FFFD); empty when there was
    /// no reply or the reply had no body.
    std::string text;
    /// Empty for a 2xx reply; the reply's status line for any other status
    /// ("HTTP/1.1 404 Not Found"); otherwise what went wrong ("Connection refused …").
    std::string error;

    /// The status is 200 to 299.
    bool success() const { return status >= 200 && status < 300; }
};

/// Called once, on the main thread during a frame, when the request is done (never inside the call
/// that started it, and never after the engine has stopped).
using DoneCallback = std::function<void(const WebResult&)>;

namespace detail {
struct RequestState;
}

/// A handle on one request; copies share it. Reading it is always safe, also after the engine
/// has gone (a request cut short by the engine stopping reads as done, status 0, "cancelled …").
class WebRequest {
public:
    /// An empty handle: reads as done with status 0.
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<const detail::RequestState> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    /// Increasing number of the request in this engine (0 for an empty handle).
    std::uint64_t id() const;
    Method method() const;
    const std::string& url() const;
    bool isDone() const;
    /// Status 0 and empty texts until the request is done.
    const WebResult& result() const;

private:
    std::shared_ptr<const detail::RequestState> state_;
};

/// GET `url` on the current engine's web client. Without a running engine nothing is sent: the
/// handle reads as done with status 0, the callback is never called, and the log says so.
WebRequest get(std::string url, DoneCallback onDone = {});
/// POST the form to `url` as "application/x-www-form-urlencoded", its fields in order.
WebRequest post(std::string url, const Form& form, DoneCallback onDone = {});

/// The backend's base address: the setting "backend" (--backend URL) without trailing '/';
/// empty when the game is offline.
std::string backendBase();

/// Whether a request may go to `url`: https to any host, http only to a loopback host. `why`
/// gets the reason for a refusal.
bool isAllowedAddress(std::string_view url, std::string* why = nullptr);
/// 127.0.0.0/8, ::1 (bracketed or not) and "localhost", in any letter case.
bool isLoopbackHost(std::string_view host);

/// The bytes as valid UTF-8: each invalid sequence (a stray byte, a cut-off letter, an overlong
/// form, a surrogate, a value past U+10FFFF) becomes U+FFFD; valid text comes back unchanged.
std::string repairUtf8(std::string_view bytes);

namespace detail {
struct RequestState {
    std::uint64_t id = 0;
    Method method = Method::Get;
    std::string url;
    bool done = false;
    WebResult result;
};
}  // namespace detail

}  // namespace platform::net
