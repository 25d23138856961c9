// Components that make and hear sound. Sounds are not placed in space: every source is heard at
// its own volume times the listener's.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    /// A new clip stops what was playing.
    void setClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    float volume() const { return volume_; }
    /// 0..1; changes a playing sound at once.
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    /// Playback speed (1 = as recorded), 0.05..4.
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    /// Plays the clip from the start (or from time()), restarting it if it already plays.
    /// Without a clip nothing plays; on an inactive object it is refused with a warning.
    void play();
    /// Plays after `seconds` of device time.
    void playDelayed(double seconds);
    void stop();
    /// Sounding, or waiting to start after playDelayed.
    bool isPlaying() const;
    /// Seconds into the clip while playing.
    double time() const;
    /// Moves a playing sound, or sets where the next play starts.
    void setTime(double seconds);

    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    void startVoice(double delay);
    AudioMixer* mixer() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    double startAt_ = 0;
    AudioMixer::VoiceId voice_ = 0;
};

/// The ears of the scene; its volume scales every sound.
class AudioListener : public Component {
public:
    float volume() const { return volume_; }
    void setVolume(float volume);
    void onEnable() override;
    void onDisable() override;

private:
    float volume_ = 1;
};

}  // namespace platform
