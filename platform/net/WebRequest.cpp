/*
 * Starts GET and form POST requests through the running engine's web client, reads their state
 * through shared handles, and holds the address and text rules that requests and replies are
 * judged by. get and post meet in one send helper, which hands over to WebClient or, without one,
 * returns a request that has already ended. isAllowedAddress works in stages: it looks at the raw
 * text, has a URL parser split it, then weighs the scheme and, for plain http, the host.
 */
#include "platform/net/WebRequest.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdlib>
#else
#include "platform/net/CurlLibrary.h"
#endif

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/WebClient.h"

namespace platform::net {

namespace {

// A function-local static outlives the handles, so result can return a reference even when there
// is no state or the request is still running.
const WebResult& emptyResult() {
    static const WebResult r;
    return r;
}

const std::string& emptyText() {
    static const std::string s;
    return s;
}

// Only A to Z change, whatever the locale; bytes of 0x80 and above pass through as they are. The
// unsigned char parameter keeps those bytes from turning negative.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

WebRequest send(Method method, std::string url, std::string body, DoneCallback onDone) {
    WebClient* client = WebClient::get();
    if (!client) {
        Log::error(strCat("Web request ", methodName(method), " ", url, " without a running engine; nothing is sent"));
        // The state is filled in completely before the handle is made, because a WebRequest holds
        // a pointer to const and cannot finish it later.
        auto state = std::make_shared<detail::RequestState>();
        state->method = method;
        state->url = std::move(url);
        state->done = true;
        state->result.error = "no engine is running";
        return WebRequest(std::move(state));
    }
    return client->send(method, std::move(url), std::move(body), std::move(onDone));
}

}  // namespace

const char* methodName(Method method) { return method == Method::Post ? "POST" : "GET"; }

std::uint64_t WebRequest::id() const { return state_ ? state_->id : 0; }
Method WebRequest::method() const { return state_ ? state_->method : Method::Get; }
const std::string& WebRequest::url() const { return state_ ? state_->url : emptyText(); }
bool WebRequest::isDone() const { return !state_ || state_->done; }
// Gives the stored result only once done is set, so a caller never reads one that is still being
// filled in.
const WebResult& WebRequest::result() const { return state_ && state_->done ? state_->result : emptyResult(); }

WebRequest get(std::string url, DoneCallback onDone) {
    return send(Method::Get, std::move(url), {}, std::move(onDone));
}

WebRequest post(std::string url, const Form& form, DoneCallback onDone) {
    return send(Method::Post, std::move(url), form.encoded(), std::move(onDone));
}

std::string backendBase() {
    std::string base = Settings::get("backend");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

bool isLoopbackHost(std::string_view hostIn) {
    std::string host = lower(hostIn);
    if (!host.empty() && host.back() == '.') host.pop_back();  // "localhost." is the same name
    if (host == "localhost") return true;
    // An IPv6 host stands in brackets inside an address, while inet_pton takes it only without
    // them: "[::1]" becomes "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    in_addr v4{};
    // inet_pton accepts nothing but a complete dotted address, so a name that merely begins with
    // "127." fails here; no name is looked up. After ntohl the first number is the top byte:
    // 0x7F000001 >> 24 is 0x7F, which is 127.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

namespace {

#ifdef __EMSCRIPTEN__
// The browser's own address parser, which its fetch uses: "scheme\nhost", or null when the text
// is no absolute address.
EM_JS(char*, browserAddressParts, (const char* url), {
    try {
        const u = new URL(UTF8ToString(url));
        return allocateUTF8(u.protocol.slice(0, -1) + "\n" + u.hostname);
    } catch (e) {
        return 0;
    }
});
#endif

/// The scheme and host of an address, read by the same parser that fetches it (libcurl's, or the
/// browser's); false, with the reason, when it is no web address.
bool splitAddress(const std::string& text, std::string& scheme, std::string& host, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
#ifdef __EMSCRIPTEN__
    char* parts = browserAddressParts(text.c_str());
    if (!parts) return refuse("not a web address");
    const std::string both(parts);
    // The script side allocated the text on the C heap, so it is freed here once both holds a
    // copy.
    std::free(parts);
    const auto cut = both.find('\n');
    scheme = both.substr(0, cut);
    host = cut == std::string::npos ? std::string() : both.substr(cut + 1);
    return true;
#else
    const detail::CurlApi* api = detail::curl();
    if (!api) return refuse(detail::curlError());
    CURLU* u = api->url();
    if (!u) return refuse("out of memory");
    char* s = nullptr;
    char* h = nullptr;
    bool ok = true;
    // With flags 0 libcurl guesses no scheme, so text without one is refused here instead of being
    // read as http.
    if (api->url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        ok = refuse("not a web address");
    } else if (api->url_get(u, CURLUPART_SCHEME, &s, 0) != CURLUE_OK ||
               api->url_get(u, CURLUPART_HOST, &h, 0) != CURLUE_OK || !h || !*h) {
        ok = refuse("the address has no host");
    } else {
        scheme = s;
        host = h;
    }
    // Success and failure both pass through this cleanup. s and h are still null when an earlier
    // call failed, which curl's free accepts; on success the strings hold their own copies by now.
    api->free(s);
    api->free(h);
    api->url_cleanup(u);
    return ok;
#endif
}

}  // namespace

bool isAllowedAddress(std::string_view url, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    std::string text(url);
    // The length 5 is given because the set starts with a NUL, which would otherwise end the
    // literal at once. The test runs before parsing, since the parsers get c_str() and would see
    // only the part before an embedded NUL.
    if (text.find_first_of(std::string_view("\0\r\n\t ", 5)) != std::string::npos)
        return refuse("the address holds spaces or control characters");
    std::string scheme, host;
    if (!splitAddress(text, scheme, host, why)) return false;
    if (host.empty()) return refuse("the address has no host");
    const std::string s = lower(scheme);
    if (s == "https") return true;
    if (s != "http") return refuse("only http and https addresses are fetched");
    if (isLoopbackHost(host)) return true;
    return refuse("plain http is only allowed to this machine (127.0.0.1, ::1, localhost); use https");
}

std::string repairUtf8(std::string_view bytes) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values past U+10FFFF.
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        // Bytes that cannot start a sequence (0x80 to 0xC1 and 0xF5 to 0xFF) are replaced one by
        // one, so C0 AF gives two U+FFFD.
        if (len == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // The longest valid start of the sequence is replaced as one, and decoding goes on at the
        // first byte that does not fit.
        std::size_t k = 1;
        // E2 82 41 starts a three-byte form: 82 fits and 41 does not, so k stops at 2. One U+FFFD
        // replaces E2 82, and the next round reads 41 as the letter A. A form cut off by the end
        // of the input stops the same way.
        while (k < len && i + k < n) {
            unsigned char b = p[i + k];
            unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (b < min || b > max) break;
            ++k;
        }
        if (k == len) {
            out.append(bytes.data() + i, len);
        } else {
            out += kReplacement;
        }
        i += k;
    }
    return out;
}

}  // namespace platform::net
