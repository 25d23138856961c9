// The host application on the far side of the native bridge. On a phone it would be the Android
// activity; here it records every call the game makes across the bridge, so tests and the console
// (`dump bridge`) can see them, and it can send the game the host's messages (`host MESSAGE`).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BridgeCall {
    std::string op;                 ///< the bridge operation, e.g. "CallAndroidUseToolsFunc"
    std::vector<std::string> args;  ///< its text arguments, e.g. {"UseTools", "主页-点击联赛"}
};

class HostApp {
public:
    static constexpr std::size_t kKeep = 500;

    /// Records one outbound call (the oldest are dropped beyond kKeep).
    static void record(std::string op, std::vector<std::string> args);
    static std::vector<BridgeCall> calls();
    /// How many calls were recorded in this run, dropped ones included.
    static std::uint64_t callCount();
    static void clear();

    /// Where the host's messages go (the game's bridge receiver); answers false for an unknown one.
    using Receiver = std::function<bool(std::string_view message, std::string& error)>;
    static void setReceiver(Receiver receiver);
    /// Delivers a message from the host; false (with `error`) when nobody takes it.
    static bool deliver(std::string_view message, std::string& error);

    /// Adds `dump bridge` and the `host MESSAGE` command to the console (once).
    static void registerAutomation();
};

}  // namespace platform
