// The web client's browser back end: each request goes out through the browser (emscripten's
// fetch), which answers between frames; poll hands out what it answered. The browser keeps its own
// rules over what a page may reach (the backend must allow the page's origin).
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebTransfer.h"

namespace platform::net {

namespace {

void onAnswer(emscripten_fetch_t* fetch) {
    auto* t = static_cast<WebClient::Transfer*>(fetch->userData);
    if (!t) return;  // the transfer is closing it (cut short)
    WebResult& r = t->result;
    r.status = fetch->status;
    if (fetch->numBytes > t->maxBody) {
        r.status = 0;
        r.error = strCat("the reply is larger than ", t->maxBody, " bytes");
    } else if (fetch->status == 0) {
        // The browser tells a page nothing more (no network, a refused connection, a timeout or
        // an origin the backend does not allow).
        r.error = "the request failed (no reply reached the page)";
    } else {
        r.text = repairUtf8(std::string_view(fetch->data, static_cast<std::size_t>(fetch->numBytes)));
        if (!r.success())
            r.error = fetch->statusText[0] ? strCat("HTTP ", fetch->status, " ", fetch->statusText)
                                           : strCat("HTTP ", fetch->status);
    }
    t->ended = true;
    t->fetch = nullptr;
    emscripten_fetch_close(fetch);
}

}  // namespace

WebClient::Transfer::~Transfer() {
    if (fetch) {
        // Cut short: the browser drops the request and never calls back into this transfer.
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
    }
}

WebClient::WebClient(Engine& engine) : engine_(engine) {
    registerNetAutomation();
    hook_ = engine_.addHook(
        Phase::Update, [this] { poll(); }, 900);
}

WebClient::~WebClient() {
    engine_.removeHook(hook_);
    for (auto& t : transfers_) {
        t->state->result = WebResult{0, {}, "cancelled: the engine stopped"};
        t->state->done = true;
    }
    transfers_.clear();
    for (Ended& e : ended_) e.state->done = true;
    ended_.clear();
}

std::string WebClient::backEndMissing() { return {}; }  // the browser's fetch is always there

std::string WebClient::startTransfer(Transfer& t, Method method, const std::string& body) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, methodName(method));
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = onAnswer;
    attr.onerror = onAnswer;
    attr.userData = &t;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, limits_.totalSeconds * 1000.0));
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (method == Method::Post) {
        t.postBody = body;
        attr.requestHeaders = kFormHeaders;
        attr.requestData = t.postBody.data();
        attr.requestDataSize = t.postBody.size();
    }
    t.fetch = emscripten_fetch(&attr, t.state->url.c_str());
    if (!t.fetch) return "the browser could not start the request";
    return {};
}

void WebClient::finishTransfer(Transfer& t, int) {
    endLater(t.state, std::move(t.result), std::move(t.onDone), t.startedAt, t.showBody);
}

void WebClient::poll() {
    // In the order they were started: the browser's own order of answers is not kept.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!(*it)->ended) {
            ++it;
            continue;
        }
        std::unique_ptr<Transfer> t = std::move(*it);
        it = transfers_.erase(it);
        finishTransfer(*t, 0);
    }
    handOutEnded();
}

// The browser answers only between frames, so there is nothing to wait for inside one.
void WebClient::waitForActivity(double) {}

}  // namespace platform::net
