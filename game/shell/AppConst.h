// The opponent roster and the scales of its three difficulty values.
#pragma once

#include <array>
#include <string>

struct AiInfos {
    std::string m_nickName;
    float m_loopTimes;  ///< reaction factor; smaller reacts faster
    float m_speed;      ///< running-speed factor
    float m_skill;      ///< smash factor
    /// Values in the order name, skill, loop, speed.
    AiInfos(std::string name, float skill, float loop, float speed)
        : m_nickName(std::move(name)), m_loopTimes(loop), m_speed(speed), m_skill(skill) {}
};

struct AppConst {
    static constexpr float m_loopMax = 0.5f;
    static constexpr float m_speedMax = 10.0f;
    static constexpr float m_skillMax = 100.0f;
    static constexpr int kRosterSize = 31;

    static const std::array<AiInfos, kRosterSize>& m_AiInfos();
    /// An index that can grow without bound picks k itself below the roster length, else k % 30.
    static int rosterIndex(int k);
};

/// Volumes the audio layer plays at.
struct GameSet {
    static constexpr float m_gameMusicVolume = 5.0f;
    static constexpr float m_toggleMusicEffect = 1.0f;  ///< effects are silent at 0 or less
};
