/*
 * Holds 16-bit samples that are either given outright or made on first request, and decodes WAV
 * bytes into the first kind. A lazy clip knows its frame count from the start, so its length can
 * be asked without making a sample. Its samples come through Lazy::get, which runs the maker once
 * under a lock, and copies of the clip share that one result.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, 1, 384000)),
      channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
    // A trailing partial frame can't be played; drop it so frames() is exact.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
    frames_ = samples_.size() / static_cast<std::size_t>(channels_);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::size_t frames, Maker make)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, 1, 384000)),
      channels_(std::clamp(channels, 1, 2)),
      frames_(frames),
      lazy_(std::make_shared<Lazy>()) {
    lazy_->make = std::move(make);
}

// Double-checked locking: later calls skip the mutex, and a thread that waited on it finds done
// set and does not run the maker again. If the maker throws, done stays false and the next call
// tries again.
const std::vector<std::int16_t>& AudioClip::Lazy::get(std::size_t count) {
    // The acquire pairs with the release store below, so whoever sees done also sees the filled
    // vector. Callers read the returned reference without the lock, so samples must not change
    // after that.
    if (done.load(std::memory_order_acquire)) return samples;
    std::lock_guard lock(mutex);
    if (!done.load(std::memory_order_relaxed)) {
        samples = make ? make() : std::vector<std::int16_t>{};
        samples.resize(count, 0);  // exactly the frames promised, whatever the maker gave
        // Releases whatever the maker had captured.
        make = nullptr;
        done.store(true, std::memory_order_release);
    }
    return samples;
}

namespace {
// Little-endian whatever the host's byte order or alignment: 44 AC 00 00 in hex gives 44100.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromWav(std::span<const std::uint8_t> bytes, std::string name) {
    auto fail = [&](const char* why) {
        Log::error(strCat("Audio clip ", name, ": ", why));
        return std::shared_ptr<AudioClip>();
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        std::size_t size = u32(chunk + 4);
        const std::size_t bodyAt = at + 8;
        // The loop condition keeps bodyAt within the file, so this subtraction can't wrap, while
        // adding a huge size to bodyAt could on a 32-bit build.
        if (size > bytes.size() - bodyAt) {
            // Streaming writers leave the data size open; take what is there.
            if (std::memcmp(chunk, "data", 4) != 0) return fail("a chunk runs past the end of the file");
            size = bytes.size() - bodyAt;
        }
        const std::uint8_t* body = bytes.data() + bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("format chunk too short");
            format = u16(body);
            channels = u16(body + 2);
            // A value above the int range turns negative here and fails the rate check later.
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("data before the format chunk");
            if (format != 1) return fail("only uncompressed PCM is supported");
            if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
            if (rate < 1 || rate > 384000) return fail("sample rate out of range");
            std::vector<std::int16_t> samples;
            if (bits == 16) {
                samples.resize(size / 2);
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<std::int16_t>(u16(body + 2 * i));
            } else if (bits == 8) {
                samples.resize(size);
                // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                for (std::size_t i = 0; i < size; ++i)
                    samples[i] = static_cast<std::int16_t>((static_cast<int>(body[i]) - 128) * 256);
            } else {
                return fail("only 8- and 16-bit samples are supported");
            }
            return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(samples));
        }
        // A 5-byte body moves on by 14: 8 of header, 5 of body, 1 of padding.
        at = bodyAt + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail("no data chunk");
}

}  // namespace platform
