// One pooled sound: plays a clip and, once silent, hands itself back to the pool "AudioManager".
#pragma once

#include <functional>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

enum class AUDIOTYPE { BGM = 1, COM = 2, UI = 3, LOOP = 4 };

class AudioObject : public platform::Component {
public:
    using CompletedHandler = std::function<void(AudioObject*)>;

    CompletedHandler m_completelyPlayedDelegate;
    platform::AudioSource* m_asAudioSoure = nullptr;
    int audioType = 0;

    void setCompletelyPlayedDelegate(CompletedHandler handler) { m_completelyPlayedDelegate = std::move(handler); }

    void Init(bool isLoop, platform::Vec3 worldPos);
    void SetAudioClip(std::shared_ptr<const platform::AudioClip> clip);
    void Play(float volume, float delay);
    void Stop();
    bool IsPlaying() const;
    void SetVolume(float v);
    /// Clears the clip and gives the object back to its pool.
    void DestroyData();
    void OnAudioToFinish(float args);
    void FadeInBGM() {}

    void update() override;
    const platform::MethodTable& methods() const override;
};

}  // namespace Engine
