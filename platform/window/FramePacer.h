// Frame pacing for the window: holds each frame to the game's target rate when vsync does not,
// notices a driver that grants vsync without waiting for it, and measures frame lengths. Time
// comes from a FrameClock, so the rules can be checked on a clock a test moves by hand.
#pragma once

#include <chrono>

namespace platform {

class FrameClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~FrameClock() = default;
    virtual TimePoint now() = 0;
    virtual void sleepUntil(TimePoint when) = 0;
    /// The machine's steady clock and a real sleep.
    static FrameClock& steady();
};

class FramePacer {
public:
    explicit FramePacer(FrameClock& clock = FrameClock::steady()) : clock_(&clock) {}

    /// A new clock starts the measuring afresh (its times mean nothing against the old one's).
    void setClock(FrameClock& clock);
    /// Vsync was granted when the window opened; pacing then leaves the waiting to the swap.
    void setVsync(bool granted);
    /// Vsync is on and frames are really held by it.
    bool vsync() const { return vsync_; }

    /// Right after a swap: with vsync off, sleeps until one frame at `fps` has passed since the
    /// previous swap (after a stall longer than a frame it starts afresh instead of rushing).
    /// With vsync on, a run of 30 swaps faster than half a frame turns vsync off for good.
    /// `fps` 0 or below: no pacing.
    void afterSwap(int fps);
    /// Seconds since the previous call (the first call answers one 60th), capped at a quarter second.
    double frameDelta();

private:
    FrameClock* clock_;
    bool vsync_ = false;
    int fastSwaps_ = 0;
    FrameClock::TimePoint lastSwap_{}, lastDelta_{};
};

}  // namespace platform
