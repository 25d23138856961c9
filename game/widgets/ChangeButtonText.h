// A button whose label steps through a list of names, one per press, starting over after the last.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

class ChangeButtonText : public platform::Component {
public:
    int ValuetoGet = 0;                       ///< the entry the next press shows
    std::vector<std::string> AnimationNames;  ///< the labels, in turn
    std::string AnimationSelected;            ///< the first label, taken at start

    /// Writes the next label into the child text.
    void ChangeText();

    void start() override;
    const platform::MethodTable& methods() const override;
};
