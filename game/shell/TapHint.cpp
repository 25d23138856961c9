/*
 * Writes the line that matches the last tap's source, on enabling and then whenever the source
 * changes.
 */
#include "game/shell/TapHint.h"

#include "platform/ui/Text.h"

const std::string& TapHint::Lines::of(platform::TapSource source) const {
    switch (source) {
        case platform::TapSource::Mouse: return mouse;
        case platform::TapSource::Touch: return touch;
        case platform::TapSource::Keys: return keys;
        // A gamepad without a line of its own shares the keys line.
        case platform::TapSource::Gamepad: return gamepad.empty() ? keys : gamepad;
        case platform::TapSource::None: break;
    }
    return none;
}

void TapHint::onEnable() { show(platform::Input::get().lastTapSource()); }

void TapHint::update() {
    const platform::TapSource now = platform::Input::get().lastTapSource();
    // The m_written test keeps retrying while m_text is null, since show() records the source
    // before it finds nothing to write to.
    if (!m_written || now != m_shown) show(now);
}

void TapHint::show(platform::TapSource source) {
    m_shown = source;
    if (!m_text) return;
    m_text->setText(m_lines.of(source));
    m_written = true;
}
