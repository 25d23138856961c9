// Keeps its object on the floor under its parent: the player's ring stays on the court while the
// character jumps, and follows it left and right.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

class FloorMarker : public platform::Component {
public:
    /// Height of the object's origin above the floor's top.
    float m_height = 0.02f;
    /// Put back after each physics step, before the renderer measures that step's movement, so
    /// the ring is drawn smoothly beside its character and never dips under the floor.
    static constexpr int kStepOrder = 100;

    void onEnable() override;
    void onDisable() override;

private:
    void stick();
    std::uint64_t m_hook = 0;
};
