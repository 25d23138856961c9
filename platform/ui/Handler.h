// A handler bound by name: a target that can be called by name (a screen component, a manager)
// and the name of its exposed method ("clickStartGame"), with the arguments a row of buttons
// passes (the mission screen's `clickGet` with the mission's index). Shown to the console as
// "Class.method", or "Class.method 3" with its arguments; a target that has been destroyed is
// never called.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exposed.h"

namespace platform {

class Handler {
public:
    Handler() = default;
    Handler(Exposed& target, std::string method, std::vector<Value> args = {});

    bool bound() const { return target_ != nullptr; }
    /// The target, or nullptr when unbound or destroyed.
    Exposed* target() const;
    const std::string& method() const { return method_; }
    const std::vector<Value>& args() const { return args_; }
    /// "MainMenuView.clickStartGame", "MissionView.clickGet 3"; empty when unbound.
    const std::string& qualifiedName() const { return qualified_; }

    /// Calls the method with its arguments; a gone target, a wrong name or a throw is logged.
    void call() const;

private:
    Exposed* target_ = nullptr;
    std::weak_ptr<const bool> life_;  // set when the target is an engine object
    bool watched_ = false;
    std::string method_;
    std::vector<Value> args_;
    std::string qualified_;
};

}  // namespace platform
