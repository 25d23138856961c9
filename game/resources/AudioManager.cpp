/*
 * Starts and stops sounds by passing clip names to the AudioController, with a type number and a
 * starting volume. Music is tracked in the shared m_bgmAudio, so one music object is held at a
 * time and can be restarted or have its volume changed later. Effects are not tracked here: they
 * are stopped by name or through the object returned. Starting music or an effect by name first
 * checks m_isStop, and effects also need a volume above zero.
 */
#include "game/resources/AudioManager.h"

#include <algorithm>

#include "game/shell/AppConst.h"
#include "game/shell/GameOptions.h"

using Engine::AudioController;
using Engine::AudioObject;

// The game's own loudness (a source plays at 1 at most) times the player's slider.
float AudioManager::musicVolume() {
    // The cap applies before the slider: a game loudness of 1.5 with the slider at 0.5 gives 0.5,
    // not 0.75.
    return std::min(1.0f, GameSet::m_gameMusicVolume) * GameOptions::Instance().musicVolume();
}
// A zero in either factor gives 0, and the effect calls below then return nullptr without asking
// the controller.
float AudioManager::effectsVolume() { return GameSet::m_toggleMusicEffect * GameOptions::Instance().effectsVolume(); }

AudioObject* AudioManager::PlayBGM(const std::string& name) {
    if (m_isStop) return nullptr;
    AudioObject* current = m_bgmAudio.get();
    // The sound object's name is compared with the clip name, so asking for the music already held
    // does not start a second copy.
    if (!current || current->gameObject().name() != name) {
        if (current) AudioController::Instance().Stop(current);
        m_bgmAudio = AudioController::Instance().Play(name, "Audio/", 1, musicVolume(), true, false);
    } else if (!current->IsPlaying()) {
        // Same music, gone silent: the held object is started again at the volume the settings
        // give now.
        current->Play(musicVolume(), 0);
    }
    return m_bgmAudio.get();
}

void AudioManager::StopBGM() {
    if (AudioObject* current = m_bgmAudio.get()) AudioController::Instance().Stop(current);
    m_bgmAudio = nullptr;
}

AudioObject* AudioManager::PlayEffectAudio(const std::string& name, bool loop, bool isSignle) {
    if (effectsVolume() <= 0 || m_isStop) return nullptr;
    return AudioController::Instance().Play(name, "Audio/", 2, effectsVolume(), loop, isSignle);
}

AudioObject* AudioManager::PlayEffectAudio(const std::string& name, bool loop, float /*Volume: not used*/,
                                           bool isSignle) {
    return PlayEffectAudio(name, loop, isSignle);
}

AudioObject* AudioManager::PlayLoopAudio(const std::string& name) {
    if (effectsVolume() <= 0 || m_isStop) return nullptr;
    return AudioController::Instance().Play(name, "Audio/", 4, effectsVolume(), false, false);
}

void AudioManager::StopAudio(const std::string& name) { AudioController::Instance().Stop(name); }

// The value is used as given, without the game loudness or the slider, so callers pass the final
// level. Music that is held but silent starts again at that level.
void AudioManager::SetBGMVolume(float volume) {
    AudioObject* current = m_bgmAudio.get();
    if (!current) return;
    if (current->IsPlaying()) current->SetVolume(volume);
    else current->Play(volume, 0);
}

void AudioManager::SetEffectVolum(float volume) { AudioController::Instance().SetAllEffectVolume(volume); }

AudioObject* AudioManager::PlayAudio(Engine::AudioResourceData& row) {
    AudioController::Instance().Play(row, row.m_fVolume);
    return nullptr;  // the row form plays when its clip has loaded
}

void AudioManager::StopAudio(const Engine::AudioResourceData& row) { AudioController::Instance().Stop(row); }
bool AudioManager::IsPlaying(const Engine::AudioResourceData& row) {
    return AudioController::Instance().IsPlaying(row);
}

void AudioManager::reset() {
    m_isStop = false;
    m_bgmAudio = nullptr;
}
