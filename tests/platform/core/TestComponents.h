// Small components the core tests share: they record what the engine did to them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace coretest {

/// Appends "<name>.<hook>" to a shared journal for every lifecycle hook.
class Recorder : public platform::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* hook) {
        if (journal) journal->push_back(label + "." + hook);
    }
};

/// Exposes a few methods by name and counts their calls.
class Caller : public platform::Component {
public:
    int pings = 0;
    int total = 0;
    std::vector<double> pingTimes;
    void ping() {
        ++pings;
        pingTimes.push_back(platform::Time::time());
    }
    int add(int a, int b) { return total = a + b; }
    void destroySelf() { platform::destroy(&gameObject()); }
    void unlisted() {}  ///< not in the table
    const platform::MethodTable& methods() const override {
        static const platform::MethodTable table(Component::methods(),
                                                 {
                                                     platform::method("ping", &Caller::ping),
                                                     platform::method("add", &Caller::add),
                                                     platform::method("destroySelf", &Caller::destroySelf),
                                                 });
        return table;
    }
};

inline constexpr double kFrame = 1.0 / 60.0;

/// Advances whole frames of 1/60 s.
inline void runFrames(platform::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrame);
}
/// Advances about `seconds` of device time in 1/60 s frames.
inline void runSeconds(platform::Engine& e, double seconds) { runFrames(e, static_cast<int>(seconds * 60.0 + 0.5)); }

}  // namespace coretest
