#include "platform/net/WebRequest.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include <curl/curl.h>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/WebClient.h"

namespace platform::net {

namespace {

const WebResult& emptyResult() {
    static const WebResult r;
    return r;
}

const std::string& emptyText() {
    static const std::string s;
    return s;
}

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
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

bool isAllowedAddress(std::string_view url, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // The same parser libcurl uses for the request itself, so what is checked is what is fetched.
    CURLU* u = curl_url();
    if (!u) return refuse("out of memory");
    std::string text(url);
    char* scheme = nullptr;
    char* host = nullptr;
    bool ok = false;
    std::string reason;
    if (text.find_first_of(std::string_view("\0\r\n\t ", 5)) != std::string::npos) {
        reason = "the address holds spaces or control characters";
    } else if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        reason = "not a web address";
    } else if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host) {
        reason = "the address has no host";
    } else {
        std::string s = lower(scheme);
        if (s == "https") {
            ok = true;
        } else if (s == "http") {
            ok = isLoopbackHost(host);
            if (!ok)
                reason =
                    "plain http is only allowed to this machine (127.0.0.1, ::1, localhost); use "
                    "https";
        } else {
            reason = "only http and https addresses are fetched";
        }
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    if (!ok) return refuse(reason);
    return true;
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
        if (len == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // The longest valid start of the sequence is replaced as one, and decoding goes on at the
        // first byte that does not fit.
        std::size_t k = 1;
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
