// The player's options beside the settings panel's two switches: the game speed and the music
// and effects loudness. Kept in the settings store (keys "gameSpeed", "musicVolume",
// "effectsVolume", floats), read once per run; a stored value outside its range reads as the
// default (the speed as the nearest of its three values).
#pragma once

#include <array>

#include "game/shell/Singleton.h"

class GameOptions : public Util::Singleton<GameOptions> {
public:
    static constexpr std::array<float, 3> kSpeeds = {0.8f, 1.0f, 1.2f};

    /// Multiplies the match's time scale while a match is played (its own slow motion stays).
    float gameSpeed() const { return m_gameSpeed; }
    /// One of kSpeeds (another value takes the nearest); stored.
    void setGameSpeed(float speed);
    /// The next of the three speeds, round (the panel's speed button).
    void nextGameSpeed();

    /// 0..1, stored; the sound switch silences both whatever they are.
    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);

    static float nearestSpeed(float speed);

    const platform::MethodTable& methods() const override;
    void Init() override;

private:
    friend class Util::Singleton<GameOptions>;
    GameOptions() = default;
    float m_gameSpeed = 1.0f;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};
