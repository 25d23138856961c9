/*
 * Steps a 64-bit linear congruential state and scrambles the old state into 32 output bits. Floats
 * and non-empty integer ranges use one step each, so an added draw shifts the ones after it.
 */
#include "platform/core/Random.h"

namespace platform {

void Random::setSeed(std::uint64_t seed) {
    state_ = 0;
    // The generator reaches its full period only with an odd increment.
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += seed;
    nextU32();
}

std::uint32_t Random::nextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
    // 24 bits map exactly onto floats; dividing by 2^24 - 1 makes 1.0 reachable.
    return static_cast<float>(nextU32() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    // An empty range consumes no draw.
    if (max <= min) return min;
    // Widening first keeps max - min from overflowing int. For range(3, 6) the span is 3, giving
    // 3, 4 or 5.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(nextU32() % span));
}

Random& Random::shared() {
    static Random r;
    return r;
}

}  // namespace platform
