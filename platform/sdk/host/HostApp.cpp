/*
 * Keeps a bounded log of recorded bridge calls and passes host messages to the one receiver that
 * is set. Both live in a single process-wide State whose mutex guards every access, so callers may
 * be on different threads. Once registerAutomation has run, the console can dump the log and send
 * messages through deliver.
 */
#include "platform/sdk/host/HostApp.h"

#include <deque>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/Automation.h"

namespace platform {

namespace {
struct State {
    std::mutex lock;
    std::deque<BridgeCall> calls;
    // Counts calls since the last clear, including those dropped from the front of the log: after
    // kKeep + 3 records, calls holds kKeep entries and count reads kKeep + 3.
    std::uint64_t count = 0;
    HostApp::Receiver receiver;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void HostApp::record(std::string op, std::vector<std::string> args) {
    auto& s = state();
    std::lock_guard g(s.lock);
    s.calls.push_back({std::move(op), std::move(args)});
    ++s.count;
    while (s.calls.size() > kKeep) s.calls.pop_front();
}

std::vector<BridgeCall> HostApp::calls() {
    auto& s = state();
    std::lock_guard g(s.lock);
    return {s.calls.begin(), s.calls.end()};
}

std::uint64_t HostApp::callCount() {
    auto& s = state();
    std::lock_guard g(s.lock);
    return s.count;
}

void HostApp::clear() {
    auto& s = state();
    std::lock_guard g(s.lock);
    s.calls.clear();
    s.count = 0;
}

void HostApp::setReceiver(Receiver receiver) {
    auto& s = state();
    std::lock_guard g(s.lock);
    s.receiver = std::move(receiver);
}

bool HostApp::deliver(std::string_view message, std::string& error) {
    // The receiver is copied under the lock but called after its release, because it may itself
    // call record() or setReceiver() and std::mutex cannot be locked twice by one thread. A
    // receiver replaced meanwhile still gets this message.
    Receiver receiver;
    {
        auto& s = state();
        std::lock_guard g(s.lock);
        receiver = s.receiver;
    }
    if (!receiver) {
        error = "the game has no bridge receiver";
        return false;
    }
    return receiver(message, error);
}

void HostApp::registerAutomation() {
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addDumpSection("bridge", [] {
        nlohmann::json list = nlohmann::json::array();
        for (const BridgeCall& c : calls()) list.push_back({{"op", c.op}, {"args", c.args}});
        nlohmann::json out = {{"bridge", std::move(list)}};
        // The replace handler substitutes invalid UTF-8 in recorded strings; the default one would
        // throw and lose the dump.
        return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
    Automation::addCommand("host", "host MESSAGE  (the host application sends the game a message)",
                           [](const Automation::Args& args) {
                               if (args.size() != 1) return Automation::Result::fail("usage: host MESSAGE");
                               std::string error;
                               if (!deliver(args[0], error)) return Automation::Result::fail(error);
                               return Automation::Result{};
                           });
}

}  // namespace platform
