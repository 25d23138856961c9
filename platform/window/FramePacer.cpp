#include "platform/window/FramePacer.h"

#include <algorithm>
#include <string>
#include <thread>

#include "platform/core/Log.h"

namespace platform {

namespace {

class SteadyClock final : public FrameClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void sleepUntil(TimePoint when) override { std::this_thread::sleep_until(when); }
};

}  // namespace

FrameClock& FrameClock::steady() {
    static SteadyClock clock;
    return clock;
}

void FramePacer::setClock(FrameClock& clock) {
    clock_ = &clock;
    fastSwaps_ = 0;
    lastSwap_ = lastDelta_ = {};
}

void FramePacer::setVsync(bool granted) {
    vsync_ = granted;
    fastSwaps_ = 0;
}

void FramePacer::afterSwap(int fps) {
    const auto now = clock_->now();
    const bool hadSwap = lastSwap_ != FrameClock::TimePoint{};
    if (fps <= 0) {
        lastSwap_ = now;
        return;
    }
    const auto period = std::chrono::nanoseconds(1'000'000'000LL / fps);
    if (vsync_ && hadSwap) {
        // Some drivers accept a swap interval and still return at once; after a run of frames far
        // faster than the target, stop trusting vsync and pace by the clock.
        fastSwaps_ = now - lastSwap_ < period / 2 ? fastSwaps_ + 1 : 0;
        if (fastSwaps_ >= 30) {
            vsync_ = false;
            Log::info("window: vsync does not hold frames here; pacing to " + std::to_string(fps) + " fps");
        }
    }
    if (vsync_ || !hadSwap) {
        lastSwap_ = now;
        return;
    }
    const auto due = lastSwap_ + period;
    if (due > now) clock_->sleepUntil(due);
    // After a long stall start afresh rather than rushing to catch up.
    lastSwap_ = due > now - period ? due : clock_->now();
}

double FramePacer::frameDelta() {
    const auto now = clock_->now();
    double dt = 1.0 / 60;
    if (lastDelta_ != FrameClock::TimePoint{}) dt = std::chrono::duration<double>(now - lastDelta_).count();
    lastDelta_ = now;
    return std::clamp(dt, 0.0, 0.25);
}

}  // namespace platform
