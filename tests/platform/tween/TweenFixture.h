// A running engine and a few helpers for driving tweens frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace tweentest {

/// A component holding plain values for tweens to drive (as a UI element would).
class Gauge : public platform::Component {
public:
    float value = 0;
    int sets = 0;
};

class TweenTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;

    /// Runs frames of `frame` seconds of device time until about `seconds` have passed.
    void advance(double seconds, double frame = kFrame) {
        const int n = static_cast<int>(seconds / frame + 0.5);
        for (int i = 0; i < n; ++i) engine.frame(frame);
    }
    /// A float tween on `g.value` that counts how often its setter ran.
    platform::Tween valueTween(Gauge& g, float to, float seconds) {
        return platform::tween::to(
            g, [&g] { return g.value; },
            [&g](float v) {
                g.value = v;
                ++g.sets;
            },
            to, seconds);
    }
    Gauge& gauge(const char* name = "gauge") { return *platform::GameObject::create(name)->addComponent<Gauge>(); }

    platform::Engine engine;
    std::vector<std::string> journal;
};

}  // namespace tweentest
