// A line that names the control for the way the player last tapped: a click, a touch, or Space
// and Enter (which the window turns into a tap), and all three before the first tap. It follows
// the player as they switch, frame by frame, on the splash and on the tap prompt.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace platform {
class Text;
}

class TapHint : public platform::Component {
public:
    /// The line for each way of tapping; `none` before the player has tapped at all.
    struct Lines {
        std::string none, mouse, touch, keys, gamepad;
        const std::string& of(platform::TapSource source) const;
    };
    Lines m_lines;
    platform::Text* m_text = nullptr;  ///< the text it writes (scene reference)

    void onEnable() override;
    void update() override;

private:
    void show(platform::TapSource source);
    platform::TapSource m_shown = platform::TapSource::None;
    bool m_written = false;
};
