// Marks the root of a screen, so the console's `dump screen` can list what a player sees on it.
// (The game's own view base can carry one of these too.)
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {

class UiView : public Component {
public:
    /// The view's name; the object's name until one is set.
    std::string viewName() const;
    void setViewName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

}  // namespace platform
