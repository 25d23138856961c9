/*
 * Takes a web request from send to its callback, leaving the network work to startTransfer. send
 * puts either a running Transfer in transfers_ or, when the request cannot start, a ready failure
 * in ended_. handOutEnded later empties ended_, marks each request done, records it for dumpJson
 * and runs its callback. send itself calls no callback, not even for a failure.
 */
#include "platform/net/WebClient.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/net/WebTransfer.h"

namespace platform::net {

namespace {
using json = nlohmann::ordered_json;
}  // namespace

double detail::secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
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
    // The result is stored first because the next line moves `state` away. `done` stays false
    // until handOutEnded.
    state->result = std::move(result);
    ended_.push_back({std::move(state), std::move(onDone), startedAt, showBody});
}

WebRequest WebClient::send(Method method, std::string url, std::string body, DoneCallback onDone, bool showBody) {
    auto state = std::make_shared<detail::RequestState>();
    // Numbered before any check, so ids start at 1 and a refused request uses one up too.
    state->id = ++seq_;
    state->method = method;
    state->url = std::move(url);
    WebRequest handle(state);
    const auto now = std::chrono::steady_clock::now();

    // Without libcurl nothing can be sent, and the address was not refused: say which it is.
    if (std::string missing = backEndMissing(); !missing.empty()) {
        endLater(state, WebResult{0, {}, std::move(missing)}, std::move(onDone), now, showBody);
        return handle;
    }
    std::string why;
    if (!isAllowedAddress(state->url, &why)) {
        Log::warning(strCat("Web request refused: ", methodName(method), " ", state->url, ": ", why));
        endLater(state, WebResult{0, {}, "refused: " + why}, std::move(onDone), now, showBody);
        return handle;
    }

    // On the heap so that its address holds while transfers_ grows: the back end may give libcurl
    // pointers to it.
    auto t = std::make_unique<Transfer>();
    t->state = state;
    t->onDone = std::move(onDone);
    t->maxBody = limits_.maxBodyBytes;
    t->showBody = showBody;
    t->startedAt = now;
    std::string failure = startTransfer(*t, method, body);
    if (!failure.empty()) {
        // The callback was moved into the transfer, which dies on return, so it is taken back from
        // there.
        endLater(state, WebResult{0, {}, std::move(failure)}, std::move(t->onDone), now, showBody);
        return handle;
    }
    transfers_.push_back(std::move(t));
    return handle;
}

void WebClient::handOutEnded() {
    if (ended_.empty()) return;
    // Callbacks may start new requests; those end in a later frame.
    std::vector<Ended> ended = std::move(ended_);
    // A moved-from vector is only promised to be valid, not empty.
    ended_.clear();
    // The whole batch reads as done and is on record before the first callback runs, so a callback
    // may look at another request's handle or call dumpJson.
    for (Ended& e : ended) {
        e.state->done = true;
        const WebResult& r = e.state->result;
        Finished f{e.state->id,
                   e.state->method,
                   e.state->url,
                   r.status,
                   r.error,
                   r.text.size(),
                   detail::secondsSince(e.startedAt),
                   e.showBody,
                   e.showBody ? r.text : std::string()};
        // Copied before `f` is moved away. It also outlasts the list: after 16 newer requests,
        // "console" still shows it.
        if (f.showBody) lastShown_ = f;
        finished_.push_back(std::move(f));
        while (finished_.size() > kFinishedKept) finished_.pop_front();
    }
    for (Ended& e : ended) {
        if (!e.onDone) continue;
        // An exception is logged and dropped here, so the callbacks after it still run.
        try {
            e.onDone(e.state->result);
        } catch (const std::exception& ex) {
            Log::error(strCat("Web request ", e.state->url, ": its completion threw: ", ex.what()));
        } catch (...) {
            Log::error(strCat("Web request ", e.state->url, ": its completion threw"));
        }
    }
}

std::string WebClient::dumpJson() const {
    json inFlight = json::array();
    for (const auto& t : transfers_)
        inFlight.push_back({{"id", t->state->id},
                            {"method", methodName(t->state->method)},
                            {"url", t->state->url},
                            {"seconds", detail::secondsSince(t->startedAt)}});
    // A request that ended but was not handed out still counts as in flight, as in inFlight().
    for (const Ended& e : ended_)
        inFlight.push_back({{"id", e.state->id},
                            {"method", methodName(e.state->method)},
                            {"url", e.state->url},
                            {"seconds", detail::secondsSince(e.startedAt)}});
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
    // Written on one line. Invalid UTF-8, say in a url, becomes replacement characters, where the
    // default handler would throw.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace platform::net
