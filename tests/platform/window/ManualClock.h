// A frame clock that moves only when the test says so (or when the pacer sleeps on it), so
// pacing is checked without the machine's real time.
#pragma once

#include <chrono>
#include <vector>

#include "platform/window/FramePacer.h"

namespace windowtest {

struct ManualClock : platform::FrameClock {
    TimePoint t = TimePoint{} + std::chrono::seconds(100);
    std::vector<TimePoint> sleeps;  // every sleepUntil asked for

    TimePoint now() override { return t; }
    void sleepUntil(TimePoint when) override {
        sleeps.push_back(when);
        if (when > t) t = when;
    }
    void pass(std::chrono::milliseconds ms) { t += ms; }
};

}  // namespace windowtest
