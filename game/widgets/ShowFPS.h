// The frame-rate readout for whoever is tuning the game: "FPS:" and the frames per second of
// real time, counted over half a second, drawn over everything in the bottom-left corner.
//
// Shown when the game is started with `--fps` (the setting "fps" = "1") or the settings store
// holds "ShowFPS" = 1; `setShown` switches it for the running game.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/gfx/Overlay2D.h"

namespace platform {
class Engine;
}

class ShowFPS : public platform::Component {
public:
    static constexpr const char* kSetting = "fps";       ///< the command line's --fps
    static constexpr const char* kStoreKey = "ShowFPS";  ///< 1 in the settings store: always shown

    float Update_Interval = 0.5f;  ///< seconds of real time between readings
    double m_lastInterval = 0;     ///< real time of the last reading
    int m_frames = 0;              ///< frames since then
    float m_fps = 0;               ///< the last reading

    /// Seconds of real time; a test may set its own clock.
    std::function<double()> m_clock;

    /// Whether this launch asked for the readout (the setting or the stored key).
    static bool wanted();
    void setShown(bool shown) { setEnabled(shown); }
    /// "FPS:" and the reading with two decimals.
    std::string label() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { onDisable(); }
    void update() override;
    const platform::MethodTable& methods() const override;

private:
    double now() const;
    void draw(platform::DrawList2D& out) const;
    platform::Engine* engine_ = nullptr;  ///< whose overlay the readout is drawn on
    platform::Overlays2D::Id layer_ = 0;
};
