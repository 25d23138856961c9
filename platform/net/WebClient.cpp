#include "platform/net/WebClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform::net {

namespace {

using json = nlohmann::ordered_json;

/// libcurl's process-wide set-up, once, before the first handle.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long millis(double seconds) { return std::max(1L, static_cast<long>(std::ceil(seconds * 1000.0))); }

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

/// Loopback never goes through a proxy, whatever the environment says about the others.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.0/8,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) return std::string(v) + "," + list;
    return list;
}

}  // namespace

struct WebClient::Transfer {
    std::shared_ptr<detail::RequestState> state;
    DoneCallback onDone;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;        // reply bytes so far
    std::string statusLine;  // the last "HTTP/..." line seen
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool showBody = false;
    std::chrono::steady_clock::time_point startedAt;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = size * count;
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.substr(0, 5) == "HTTP/") {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
            t->statusLine.assign(line.substr(0, 200));
        }
        return n;
    }
};

WebClient::WebClient(Engine& engine) : engine_(engine), noProxy_(noProxyList()) {
    initCurlOnce();
    registerNetAutomation();
    multi_ = curl_multi_init();
    if (!multi_) Log::error("Web requests: libcurl could not start; every request will fail");
    // After the components' update, as the other simulated services answer: a request that ended
    // is seen by the code of the next frame's update, or by a routine of this one.
    hook_ = engine_.addHook(
        Phase::Update, [this] { poll(); }, 900);
}

WebClient::~WebClient() {
    engine_.removeHook(hook_);
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& t : transfers_) {
        if (multi) curl_multi_remove_handle(multi, t->easy);
        t->state->result = WebResult{0, {}, "cancelled: the engine stopped"};
        t->state->done = true;
    }
    transfers_.clear();
    for (Ended& e : ended_) e.state->done = true;  // their results are already in place
    ended_.clear();
    if (multi) curl_multi_cleanup(multi);
}

WebClient* WebClient::get() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<WebClient>() : nullptr;
}

WebClient* WebClient::find() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<WebClient>() : nullptr;
}

void WebClient::endLater(std::shared_ptr<detail::RequestState> state, WebResult result, DoneCallback onDone,
                         SteadyTime startedAt, bool showBody) {
    state->result = std::move(result);
    ended_.push_back({std::move(state), std::move(onDone), startedAt, showBody});
}

WebRequest WebClient::send(Method method, std::string url, std::string body, DoneCallback onDone, bool showBody) {
    auto state = std::make_shared<detail::RequestState>();
    state->id = ++seq_;
    state->method = method;
    state->url = std::move(url);
    WebRequest handle(state);
    const auto now = std::chrono::steady_clock::now();

    std::string why;
    if (!isAllowedAddress(state->url, &why)) {
        Log::warning(strCat("Web request refused: ", methodName(method), " ", state->url, ": ", why));
        endLater(state, WebResult{0, {}, "refused: " + why}, std::move(onDone), now, showBody);
        return handle;
    }

    auto t = std::make_unique<Transfer>();
    t->state = state;
    t->onDone = std::move(onDone);
    t->maxBody = limits_.maxBodyBytes;
    t->showBody = showBody;
    t->startedAt = now;
    t->easy = curl_easy_init();
    auto* multi = static_cast<CURLM*>(multi_);
    if (!t->easy || !multi) {
        endLater(state, WebResult{0, {}, "libcurl could not start the request"}, std::move(t->onDone), now, showBody);
        return handle;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, state->url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy_.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(limits_.connectSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(limits_.totalSeconds));
    // A reply that announces its length is refused before any of it is read.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    if (method == Method::Post) {
        // libcurl's form type is "application/x-www-form-urlencoded"; no "Expect: 100-continue"
        // round trip before the body.
        t->headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        endLater(state, WebResult{0, {}, "libcurl could not start the request"}, std::move(t->onDone), now, showBody);
        return handle;
    }
    transfers_.push_back(std::move(t));
    // Start sending now (resolve, connect) rather than at the next frame.
    int running = 0;
    curl_multi_perform(multi, &running);
    return handle;
}

void WebClient::finishTransfer(Transfer& t, int curlCode) {
    WebResult r;
    auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        r.text = repairUtf8(t.body);
        if (!r.success()) r.error = t.statusLine.empty() ? strCat("HTTP ", status) : t.statusLine;
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = strCat("the reply is larger than ", t.maxBody, " bytes");
    } else {
        r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
    }
    endLater(t.state, std::move(r), std::move(t.onDone), t.startedAt, t.showBody);
}

void WebClient::poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    if (multi && !transfers_.empty()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            CURL* easy = m->easy_handle;
            CURLcode result = m->data.result;  // read before the handle is removed
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [easy](const auto& t) { return t->easy == easy; });
            curl_multi_remove_handle(multi, easy);
            if (it == transfers_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(*it);
            transfers_.erase(it);
            finishTransfer(*t, result);
        }
    }
    if (ended_.empty()) return;
    // Callbacks may start new requests; those end in a later frame.
    std::vector<Ended> ended = std::move(ended_);
    ended_.clear();
    for (Ended& e : ended) {
        e.state->done = true;
        const WebResult& r = e.state->result;
        Finished f{e.state->id,
                   e.state->method,
                   e.state->url,
                   r.status,
                   r.error,
                   r.text.size(),
                   secondsSince(e.startedAt),
                   e.showBody,
                   e.showBody ? r.text : std::string()};
        if (f.showBody) lastShown_ = f;
        finished_.push_back(std::move(f));
        while (finished_.size() > kFinishedKept) finished_.pop_front();
    }
    for (Ended& e : ended) {
        if (!e.onDone) continue;
        try {
            e.onDone(e.state->result);
        } catch (const std::exception& ex) {
            Log::error(strCat("Web request ", e.state->url, ": its completion threw: ", ex.what()));
        } catch (...) {
            Log::error(strCat("Web request ", e.state->url, ": its completion threw"));
        }
    }
}

void WebClient::waitForActivity(double maxSeconds) {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi || transfers_.empty() || !ended_.empty() || maxSeconds <= 0) return;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(millis(maxSeconds)), nullptr);
}

std::string WebClient::dumpJson() const {
    json inFlight = json::array();
    for (const auto& t : transfers_)
        inFlight.push_back({{"id", t->state->id},
                            {"method", methodName(t->state->method)},
                            {"url", t->state->url},
                            {"seconds", secondsSince(t->startedAt)}});
    for (const Ended& e : ended_)
        inFlight.push_back({{"id", e.state->id},
                            {"method", methodName(e.state->method)},
                            {"url", e.state->url},
                            {"seconds", secondsSince(e.startedAt)}});
    auto row = [](const Finished& f) {
        json r = {{"id", f.id},          {"method", methodName(f.method)},
                  {"url", f.url},        {"status", f.status},
                  {"error", f.error},    {"bytes", f.bytes},
                  {"seconds", f.seconds}};
        if (f.showBody) r["text"] = f.text;
        return r;
    };
    json finished = json::array();
    for (const Finished& f : finished_) finished.push_back(row(f));
    json out = {{"inFlight", std::move(inFlight)},
                {"finished", std::move(finished)},
                {"last", finished_.empty() ? json(nullptr) : row(finished_.back())},
                {"console", lastShown_ ? row(*lastShown_) : json(nullptr)},
                {"started", seq_}};
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace platform::net
