// The web client's native back end: libcurl's multi interface, moved on without waiting once per
// frame. libcurl is loaded with the first request (CurlLibrary.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebTransfer.h"

namespace platform::net {

namespace {

long millis(double seconds) { return std::max(1L, static_cast<long>(std::ceil(seconds * 1000.0))); }

/// Loopback never goes through a proxy, whatever the environment says about the others.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.0/8,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) return std::string(v) + "," + list;
    return list;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<WebClient::Transfer*>(self);
    std::size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<WebClient::Transfer*>(self);
    std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        t->statusLine.assign(line.substr(0, 200));
    }
    return n;
}

}  // namespace

WebClient::Transfer::~Transfer() {
    // A handle exists only once libcurl loaded.
    if (easy) detail::curl()->easy_cleanup(easy);
    if (headers) detail::curl()->slist_free_all(headers);
}

WebClient::WebClient(Engine& engine) : engine_(engine), noProxy_(noProxyList()) {
    registerNetAutomation();
    // After the components' update, as the other simulated services answer: a request that ended
    // is seen by the code of the next frame's update, or by a routine of this one.
    hook_ = engine_.addHook(
        Phase::Update, [this] { poll(); }, 900);
}

WebClient::~WebClient() {
    engine_.removeHook(hook_);
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& t : transfers_) {
        if (multi) detail::curl()->multi_remove_handle(multi, t->easy);
        t->state->result = WebResult{0, {}, "cancelled: the engine stopped"};
        t->state->done = true;
    }
    transfers_.clear();
    for (Ended& e : ended_) e.state->done = true;  // their results are already in place
    ended_.clear();
    if (multi) detail::curl()->multi_cleanup(multi);
}

std::string WebClient::backEndMissing() { return detail::curl() ? std::string() : detail::curlError(); }

std::string WebClient::startTransfer(Transfer& t, Method method, const std::string& body) {
    const detail::CurlApi* api = detail::curl();
    if (!api) return detail::curlError();
    if (!multi_) {
        multi_ = api->multi_init();
        if (!multi_) return "libcurl could not start the request";
    }
    auto* multi = static_cast<CURLM*>(multi_);
    t.easy = api->easy_init();
    if (!t.easy) return "libcurl could not start the request";
    CURL* e = t.easy;
    const auto set = api->easy_setopt;
    set(e, CURLOPT_URL, t.state->url.c_str());
    set(e, CURLOPT_PRIVATE, &t);
    set(e, CURLOPT_ERRORBUFFER, t.errorText);
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_FOLLOWLOCATION, 0L);
    set(e, CURLOPT_SSL_VERIFYPEER, 1L);
    set(e, CURLOPT_SSL_VERIFYHOST, 2L);
    set(e, CURLOPT_NOPROXY, noProxy_.c_str());
    set(e, CURLOPT_CONNECTTIMEOUT_MS, millis(limits_.connectSeconds));
    set(e, CURLOPT_TIMEOUT_MS, millis(limits_.totalSeconds));
    // A reply that announces its length is refused before any of it is read.
    set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
    set(e, CURLOPT_WRITEFUNCTION, &onBody);
    set(e, CURLOPT_WRITEDATA, &t);
    set(e, CURLOPT_HEADERFUNCTION, &onHeader);
    set(e, CURLOPT_HEADERDATA, &t);
    if (method == Method::Post) {
        // libcurl's form type is "application/x-www-form-urlencoded"; no "Expect: 100-continue"
        // round trip before the body.
        t.headers = api->slist_append(nullptr, "Expect:");
        set(e, CURLOPT_HTTPHEADER, t.headers);
        set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        set(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    } else {
        set(e, CURLOPT_HTTPGET, 1L);
    }
    if (api->multi_add_handle(multi, e) != CURLM_OK) return "libcurl could not start the request";
    // Start sending now (resolve, connect) rather than at the next frame.
    int running = 0;
    api->multi_perform(multi, &running);
    return {};
}

void WebClient::finishTransfer(Transfer& t, int curlCode) {
    WebResult r;
    auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        long status = 0;
        detail::curl()->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        r.text = repairUtf8(t.body);
        if (!r.success()) r.error = t.statusLine.empty() ? strCat("HTTP ", status) : t.statusLine;
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = strCat("the reply is larger than ", t.maxBody, " bytes");
    } else {
        r.error = t.errorText[0] ? std::string(t.errorText) : std::string(detail::curl()->easy_strerror(code));
    }
    endLater(t.state, std::move(r), std::move(t.onDone), t.startedAt, t.showBody);
}

void WebClient::poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    if (multi && !transfers_.empty()) {
        const detail::CurlApi* api = detail::curl();
        int running = 0;
        api->multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = api->multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            CURL* easy = m->easy_handle;
            CURLcode result = m->data.result;  // read before the handle is removed
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [easy](const auto& t) { return t->easy == easy; });
            api->multi_remove_handle(multi, easy);
            if (it == transfers_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(*it);
            transfers_.erase(it);
            finishTransfer(*t, result);
        }
    }
    handOutEnded();
}

void WebClient::waitForActivity(double maxSeconds) {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi || transfers_.empty() || !ended_.empty() || maxSeconds <= 0) return;
    detail::curl()->multi_poll(multi, nullptr, 0, static_cast<int>(millis(maxSeconds)), nullptr);
}

}  // namespace platform::net
