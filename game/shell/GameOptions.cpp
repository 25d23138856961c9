/*
 * Keeps the game speed and the two volumes within their allowed values and mirrors them in the
 * local store. Init reads the stored values and replaces unusable ones; the setters correct their
 * input, update the field and then store the corrected value.
 */
#include "game/shell/GameOptions.h"

#include <algorithm>
#include <cmath>

#include "game/services/LocalDataManager.h"

namespace {
// Changing a key leaves the saved setting behind, and the next Init falls back to 1.
constexpr const char* kSpeedKey = "gameSpeed";
constexpr const char* kMusicKey = "musicVolume";
constexpr const char* kEffectsKey = "effectsVolume";

// A stored value out of range counts as damaged and becomes 1 rather than the nearest bound; NaN
// fails both comparisons and ends there too.
float volumeOrDefault(float v) { return v >= 0.0f && v <= 1.0f ? v : 1.0f; }
}  // namespace

float GameOptions::nearestSpeed(float speed) {
    if (!std::isfinite(speed)) return 1.0f;
    float best = 1.0f;
    for (float s : kSpeeds)
        if (std::fabs(s - speed) < std::fabs(best - speed)) best = s;
    return best;
}

void GameOptions::Init() {
    LocalDataManager& store = LocalDataManager::Instance();
    m_gameSpeed = nearestSpeed(store.getFloatValue(kSpeedKey, 1.0f));
    m_musicVolume = volumeOrDefault(store.getFloatValue(kMusicKey, 1.0f));
    m_effectsVolume = volumeOrDefault(store.getFloatValue(kEffectsKey, 1.0f));
}

void GameOptions::setGameSpeed(float speed) {
    m_gameSpeed = nearestSpeed(speed);
    LocalDataManager::Instance().setFloatgValue(kSpeedKey, m_gameSpeed);
}

void GameOptions::nextGameSpeed() {
    // Exact float comparison works here because nearestSpeed returns a list entry itself, or 1.
    const auto* it = std::find(kSpeeds.begin(), kSpeeds.end(), m_gameSpeed);
    const std::size_t i = it == kSpeeds.end() ? 1 : static_cast<std::size_t>(it - kSpeeds.begin());
    // The remainder leads from the last speed back to the first.
    setGameSpeed(kSpeeds[(i + 1) % kSpeeds.size()]);
}

void GameOptions::setMusicVolume(float volume) {
    // The finite test comes first because std::clamp would let NaN through. Here 1.5 becomes 1 and
    // -0.2 becomes 0.
    m_musicVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    LocalDataManager::Instance().setFloatgValue(kMusicKey, m_musicVolume);
}

void GameOptions::setEffectsVolume(float volume) {
    m_effectsVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    LocalDataManager::Instance().setFloatgValue(kEffectsKey, m_effectsVolume);
}

const platform::MethodTable& GameOptions::methods() const {
    static const platform::MethodTable table(Exposed::methods(),
                                             {
                                                 platform::method("setGameSpeed", &GameOptions::setGameSpeed),
                                                 platform::method("nextGameSpeed", &GameOptions::nextGameSpeed),
                                                 platform::method("setMusicVolume", &GameOptions::setMusicVolume),
                                                 platform::method("setEffectsVolume", &GameOptions::setEffectsVolume),
                                             });
    return table;
}
