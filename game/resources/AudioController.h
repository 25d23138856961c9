// Plays sounds by clip name: loads clips from the resource folder into caches with an age-based
// eviction, limits copies of one clip sounding at once, and plays each sound on a pooled object
// made from the template "Audio/GameAudio".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/resources/AudioObject.h"
#include "platform/assets/Prefab.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Exposed.h"
#include "platform/core/Object.h"

namespace Engine {

/// A cached clip and when it last played.
struct EAudioClip {
    std::string m_strID;
    std::shared_ptr<const platform::AudioClip> m_audioData;  ///< may be empty: a missing clip
    std::int64_t m_iLastPlayTime = 0;
    std::uint64_t order = 0;  ///< when it entered the cache: the older entry wins a tie
};

/// A table row describing a sound (no such table is loaded by the game).
struct AudioResourceData {
    std::string m_strID;
    int m_iType = 0;
    float m_fVolume = 1.0f;
    std::string m_strResourcePath;
    float m_fDelay = 0;
};

class AudioController : public platform::Exposed {
public:
    using Cache = std::map<std::string, EAudioClip>;

    static AudioController& Instance();
    static AudioController* Existing();
    static void Depose();

    Cache m_dicEffectCache, m_dicStaticData, m_dicSceneData;
    std::vector<platform::Ref<AudioObject>> m_lstPlayerlist;
    platform::Ref<platform::AudioListener> m_audiolistener;
    std::shared_ptr<platform::Prefab> m_goAudioPrefab;
    int m_iExpireTime = 120;
    int m_iCacheCount = 10;
    int m_iComCacheCount = 20;
    bool m_isInit = false;

    int mExpireTime() const { return m_iExpireTime; }
    void setExpireTime(int v) { m_iExpireTime = v; }
    int mCacheCount() const { return m_iCacheCount; }
    void setCacheCount(int v) { m_iCacheCount = v; }
    int mComCacheCount() const { return m_iComCacheCount; }
    void setComCacheCount(int v) { m_iComCacheCount = v; }

    AudioObject* Play(const std::string& fileName, const std::string& loadPath, int type, float volume, bool loop,
                      bool isSingle);
    EAudioClip* GetAudioClip(const std::string& fileName, const std::string& loadPath, int type);
    void Stop(AudioObject* audio);
    void Stop(const std::string& fileName);
    void StopAllEffect();
    void SetAllEffectVolume(float value);
    void onCompletePlayed(AudioObject* audioObj);
    platform::AudioListener* GetCurrentAudioListener();
    void RemoveCache(Cache& dicData);

    // Table-row forms.
    void Play(AudioResourceData& row, float volume);
    void Stop(const AudioResourceData& row);
    bool IsPlaying(const AudioResourceData& row) const;
    bool IsPlaying(const std::string& name) const;
    void RemoveSceneAudioData();

    /// Sounds currently listed, for the console.
    int playingCount() const;
    const platform::MethodTable& methods() const override;

private:
    AudioController();
    std::uint64_t cacheSeq_ = 0;
    Cache* cacheFor(int type);
    AudioObject* corePlay(EAudioClip& entry, bool loop, float volume, float delay, const std::string& name, int type);
    void prune();
};

}  // namespace Engine
