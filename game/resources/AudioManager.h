// What screens call to play music and effects by clip name. While m_isStop is set (the top bar's
// sound switch is off) every play does nothing.
#pragma once

#include <string>

#include "game/resources/AudioController.h"
#include "platform/core/Object.h"

class AudioManager {
public:
    static inline platform::Ref<Engine::AudioObject> m_bgmAudio;
    static inline bool m_isStop = false;

    static Engine::AudioObject* PlayBGM(const std::string& name);
    static void StopBGM();
    static Engine::AudioObject* PlayEffectAudio(const std::string& name, bool loop, bool isSignle);
    static Engine::AudioObject* PlayEffectAudio(const std::string& name, bool loop, float Volume, bool isSignle);
    static Engine::AudioObject* PlayLoopAudio(const std::string& name);
    static void StopAudio(const std::string& name);
    static void SetBGMVolume(float volume);
    static void SetEffectVolum(float volume);
    /// What new music and effects start at: the game's loudness times the player's sliders.
    static float musicVolume();
    static float effectsVolume();
    static void FadeOutBGM(float volume, float time) {}
    static Engine::AudioObject* PlayAudio(Engine::AudioResourceData& row);
    static void StopAudio(const Engine::AudioResourceData& row);
    static bool IsPlaying(const Engine::AudioResourceData& row);

    /// A relaunch starts with sound on and no music object.
    static void reset();
};
