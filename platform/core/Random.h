// Seedable random source. The same seed gives the same sequence on every machine (PCG32), so a
// seeded headless match replays exactly.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    std::uint32_t nextU32();
    /// Uniform in [0, 1], both ends included, as the game's rules expect.
    float value();
    /// Uniform float in [min, max], both ends included.
    float range(float min, float max);
    /// Uniform int in [min, max) (max excluded); min when max <= min.
    int range(int min, int max);

    /// The engine's shared source (seeded by `--seed`).
    static Random& shared();

    /// Where the sequence stands, to go on from the same place later (a replayed match).
    struct State {
        std::uint64_t state = 0, increment = 0;
    };
    State position() const { return {state_, inc_}; }
    void setPosition(State s) {
        state_ = s.state;
        inc_ = s.increment | 1u;  // PCG's increment is odd
    }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace platform
