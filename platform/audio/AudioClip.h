// A sound in memory: 16-bit PCM samples, interleaved when there is more than one channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
    /// A clip of `frames` sample frames whose samples are made by `make` when first asked for:
    /// a silent mixer only needs the length, so a headless run never synthesises.
    using Maker = std::function<std::vector<std::int16_t>()>;
    AudioClip(std::string name, int sampleRate, int channels, std::size_t frames, Maker make);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    /// Interleaved samples: frames() * channels() of them.
    const std::vector<std::int16_t>& samples() const {
        return lazy_ ? lazy_->get(frames_ * static_cast<std::size_t>(channels_)) : samples_;
    }
    /// Whether the samples exist yet.
    bool made() const { return !lazy_ || lazy_->done; }
    /// Sample frames (one sample per channel each).
    std::size_t frames() const { return frames_; }
    /// Length in seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }

    /// Decodes a RIFF WAVE file of 8- or 16-bit PCM, 1 or 2 channels. Anything else is logged
    /// with `name` and answers nullptr.
    static std::shared_ptr<AudioClip> fromWav(std::span<const std::uint8_t> bytes, std::string name);

private:
    std::string name_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::size_t frames_ = 0;
    // A lazy clip's samples, shared by its copies; the sound thread and the game may ask at once.
    struct Lazy {
        std::mutex mutex;
        Maker make;
        std::atomic<bool> done{false};
        std::vector<std::int16_t> samples;
        const std::vector<std::int16_t>& get(std::size_t count);
    };
    std::vector<std::int16_t> samples_;
    std::shared_ptr<Lazy> lazy_;
};

}  // namespace platform
