// The engine's sound output: every playing AudioSource is a voice mixed into 44.1 kHz stereo.
//
// Back ends, chosen by the setting "audio" when the mixer is first used:
//   "device"  — the sound card through SDL2 (falls back to silent when there is none);
//   "silent"  — mixes into nothing (the default, so headless runs need no device);
//   "capture" — keeps what was mixed, so a test can hear what played.
// Off the device the mix advances by the frames' device time at the end of every frame, so the
// same frame sequence always gives the same samples.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioListener;

enum class AudioBackend { Device, Silent, Capture };

class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    /// Sounds the console's `dump audio` remembers.
    static constexpr std::size_t kRecentStarts = 64;
    /// The capture back end stops recording after this much sound.
    static constexpr double kMaxCaptureSeconds = 120;

    using VoiceId = std::uint64_t;

    explicit AudioMixer(Engine& engine);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioBackend backend() const { return backend_; }

    /// Starts a voice; `delay` seconds of silence first, `offset` seconds into the clip.
    VoiceId start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop, double delay,
                  double offset, const std::string& label);
    void stop(VoiceId id);
    /// Playing or waiting for its delay.
    bool active(VoiceId id) const;
    /// Seconds into the clip; 0 for a voice that is not active.
    double position(VoiceId id) const;
    void seek(VoiceId id, double seconds);
    void setVolume(VoiceId id, float volume);
    void setPitch(VoiceId id, float pitch);
    void setLoop(VoiceId id, bool loop);
    int activeVoices() const;

    /// Multiplies every voice (the listener's volume).
    void setMasterVolume(float volume);
    float masterVolume() const;

    /// Mixes `frames` stereo frames into `out` (2 * frames samples) and moves every voice on.
    void mix(std::int16_t* out, int frames);
    /// Off the device: mixes `seconds` more sound (the end-of-frame hook calls this).
    void advance(double seconds);

    /// The capture back end's recording: interleaved stereo at kSampleRate.
    std::vector<std::int16_t> captured() const;
    void clearCapture();

    struct Started {
        std::string name;
        float volume;
        bool loop;
    };
    /// The latest sounds started, oldest first.
    std::vector<Started> recentStarts() const;
    /// {"audio":[{"name":..,"volume":..,"loop":..}, ...]}
    std::string dumpJson() const;

    // Listeners register themselves; the first enabled one sets the master volume.
    void addListener(AudioListener* listener);
    void removeListener(AudioListener* listener);
    AudioListener* listener() const;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double pos;   // clip frames
        double step;  // clip frames per output frame
        float volume;
        float pitch;
        bool loop;
        std::int64_t delay;  // output frames of silence left
        bool done;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void mixLocked(std::int16_t* out, int frames);
    /// The silent back end: voices move on as if mixed, and no samples are made.
    void skipLocked(std::int64_t frames);
    bool openDevice();
    static void deviceCallback(void* self, std::uint8_t* stream, int len);

    Engine& engine_;
    AudioBackend backend_ = AudioBackend::Silent;
    std::uint32_t device_ = 0;
    Engine::HookId hook_ = 0;

    mutable std::mutex mutex_;  // the device callback runs on SDL's audio thread
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float master_ = 1;
    std::vector<float> accum_;
    std::vector<std::int16_t> scratch_;
    std::vector<std::int16_t> capture_;
    double clockSeconds_ = 0;
    std::int64_t mixedFrames_ = 0;

    std::deque<Started> recent_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace platform
