// A sound in memory: 16-bit PCM samples, interleaved when there is more than one channel.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    /// Interleaved samples: frames() * channels() of them.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    /// Sample frames (one sample per channel each).
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    /// Length in seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }

    /// Decodes a RIFF WAVE file of 8- or 16-bit PCM, 1 or 2 channels. Anything else is logged
    /// with `name` and answers nullptr.
    static std::shared_ptr<AudioClip> fromWav(std::span<const std::uint8_t> bytes, std::string name);

private:
    std::string name_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::vector<std::int16_t> samples_;
};

}  // namespace platform
