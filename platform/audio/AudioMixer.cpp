/*
 * Keeps a list of voices and turns them into 16-bit stereo, pulled by SDL's callback on a device
 * or pushed by an end-of-frame hook otherwise. Both mixing paths end in mixLocked, while the
 * silent back end uses skipLocked to move voices on by the same arithmetic. Voices, master volume
 * and capture are shared with the sound thread, so public methods take mutex_ and the Locked
 * helpers and find expect it to be held. A voice that ends or is stopped is only marked done, and
 * the next mix or skip erases it.
 */
#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform {

namespace {
// The most frames advance mixes in one go, which bounds the scratch buffer however long a frame
// took.
constexpr int kChunkFrames = 1024;

// Runs both at static initialisation and from the constructor; the flag keeps the section from
// being added twice. The lambda looks the mixer up at each dump, so it holds no pointer that could
// outlive one.
void registerDumpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addDumpSection("audio", [] {
        Engine* e = Engine::tryCurrent();
        AudioMixer* m = e ? e->findService<AudioMixer>() : nullptr;
        return m ? m->dumpJson() : std::string(R"({"audio":[]})");
    });
}
// `dump audio` answers (with an empty list) before the first sound too.
const bool g_dumpRegistered = (registerDumpOnce(), true);
}  // namespace

AudioMixer::AudioMixer(Engine& engine) : engine_(engine) {
    registerDumpOnce();
    const std::string wanted = Settings::get("audio", "silent");
    if (wanted == "device") {
        backend_ = openDevice() ? AudioBackend::Device : AudioBackend::Silent;
    } else if (wanted == "capture") {
        backend_ = AudioBackend::Capture;
    } else {
        if (wanted != "silent") Log::warning(strCat("Unknown audio back end \"", wanted, "\"; sound is silent"));
        backend_ = AudioBackend::Silent;
    }
    // A device asks for sound at its own pace, so only the other back ends are driven by frames.
    // The hook captures this, which is why the destructor has to remove it.
    if (backend_ != AudioBackend::Device)
        hook_ = engine_.addHook(
            Phase::EndOfFrame, [this] { advance(engine_.clock().unscaledDeltaTime); }, 1000);
}

AudioMixer::~AudioMixer() {
    if (hook_) engine_.removeHook(hook_);
    // Closing the device ends the callbacks, which use mutex_ and voices_, before those members
    // are destroyed. A non-zero device_ also means the subsystem was initialised, so the quit is
    // balanced.
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioMixer::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(strCat("No sound device (", SDL_GetError(), "); sound is silent"));
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &AudioMixer::deviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the card differs
    if (!device_) {
        Log::warning(strCat("Could not open the sound device (", SDL_GetError(), "); sound is silent"));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Log::info(strCat("Sound device open: ", SDL_GetCurrentAudioDriver()));
    // SDL opens devices paused; callbacks begin from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// SDL gives the length in bytes. A stereo frame takes 4, so 4096 bytes are 1024 frames.
void AudioMixer::deviceCallback(void* self, std::uint8_t* stream, int len) {
    auto* m = static_cast<AudioMixer*>(self);
    std::lock_guard lock(m->mutex_);
    m->mixLocked(reinterpret_cast<std::int16_t*>(stream), len / static_cast<int>(sizeof(std::int16_t) * kChannels));
}

// Call with mutex_ held, and drop the pointer before releasing it: a start may reallocate voices_
// and a mix may erase from it. Done voices count as gone even while they are still in the list.
AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id && !v.done) return &v;
    return nullptr;
}
const AudioMixer::Voice* AudioMixer::find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id && !v.done) return &v;
    return nullptr;
}

AudioMixer::VoiceId AudioMixer::start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                                      double delay, double offset, const std::string& label) {
    // Something will hear it: make a lazy clip's samples here, not on the sound thread.
    if (clip && backend_ != AudioBackend::Silent) clip->samples();
    std::lock_guard lock(mutex_);
    recent_.push_back({label, volume, loop});
    while (recent_.size() > kRecentStarts) recent_.pop_front();
    // Ids count up from 1, so 0 can mean "no voice". The start was already recorded above, so a
    // missing or empty clip still shows in the dump.
    if (!clip || clip->frames() == 0) return 0;
    const VoiceId id = nextId_++;
    const double frames = static_cast<double>(clip->frames());
    double pos = std::max(0.0, offset) * clip->sampleRate();
    // A looping start wraps: 2.5 seconds into a 1-second clip at 44100 Hz is frame 110250, which
    // becomes 22050. A one-shot is held at the end and marked done below, so its id is returned
    // but never active.
    if (pos >= frames) pos = loop ? std::fmod(pos, frames) : frames;
    pitch = std::clamp(pitch, 0.05f, 4.0f);
    voices_.push_back({id, std::move(clip), pos, 0, std::clamp(volume, 0.0f, 1.0f), pitch, loop,
                       static_cast<std::int64_t>(std::llround(std::max(0.0, delay) * kSampleRate)), false});
    Voice& v = voices_.back();
    // A 22050 Hz clip at pitch 1 moves half a clip frame per output frame, and a whole one at
    // pitch 2. The delay is counted in output frames, so pitch does not stretch it.
    v.step = static_cast<double>(v.clip->sampleRate()) / kSampleRate * pitch;
    if (v.pos >= frames) v.done = true;
    return id;
}

void AudioMixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->done = true;
}

bool AudioMixer::active(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

double AudioMixer::position(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v ? v->pos / v->clip->sampleRate() : 0.0;
}

void AudioMixer::seek(VoiceId id, double seconds) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        const double frames = static_cast<double>(v->clip->frames());
        v->pos = std::clamp(seconds * v->clip->sampleRate(), 0.0, frames);
        if (v->pos >= frames) {
            // Any target at or past the end restarts a loop from 0; it does not wrap the remainder
            // as start does.
            if (v->loop) v->pos = 0;
            else v->done = true;
        }
    }
}

void AudioMixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        v->pitch = std::clamp(pitch, 0.05f, 4.0f);
        // Same formula as in start. The position is left alone, so the sound carries on from where
        // it was at the new speed.
        v->step = static_cast<double>(v->clip->sampleRate()) / kSampleRate * v->pitch;
    }
}

void AudioMixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->loop = loop;
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void AudioMixer::mix(std::int16_t* out, int frames) {
    std::lock_guard lock(mutex_);
    mixLocked(out, frames);
}

void AudioMixer::mixLocked(std::int16_t* out, int frames) {
    if (frames <= 0) return;
    const std::size_t n = static_cast<std::size_t>(frames) * kChannels;
    // Voices are summed as floats, so loud ones may pass full scale together and are clamped once
    // at the end, not voice by voice.
    accum_.assign(n, 0.0f);
    for (Voice& v : voices_) {
        if (v.done) continue;
        int f = 0;
        // With 300 frames of delay left in a 1024-frame mix, the voice begins at output frame 300.
        // A delay that covers the whole mix leaves the loop below nothing to do.
        if (v.delay > 0) {
            const std::int64_t wait = std::min<std::int64_t>(v.delay, frames);
            v.delay -= wait;
            f = static_cast<int>(wait);
        }
        const auto& s = v.clip->samples();
        const std::size_t clipFrames = v.clip->frames();
        const double end = static_cast<double>(clipFrames);
        const bool stereo = v.clip->channels() == 2;
        const float gain = v.volume * master_ / 32768.0f;
        for (; f < frames; ++f) {
            // Linear interpolation between neighbouring frames: position 10.25 takes three
            // quarters of frame 10 and one quarter of frame 11. A looping voice blends its last
            // frame into its first, so the join is smooth.
            const std::size_t i = static_cast<std::size_t>(v.pos);
            const float t = static_cast<float>(v.pos - static_cast<double>(i));
            std::size_t j = i + 1;
            if (j >= clipFrames) j = v.loop ? 0 : i;  // the last frame holds rather than reading past the end
            float* o = &accum_[static_cast<std::size_t>(f) * 2];
            if (stereo) {
                o[0] += (s[2 * i] + (s[2 * j] - s[2 * i]) * t) * gain;
                o[1] += (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * t) * gain;
            } else {
                const float x = (s[i] + (s[j] - s[i]) * t) * gain;
                o[0] += x;
                o[1] += x;
            }
            v.pos += v.step;
            if (v.pos >= end) {
                if (v.loop) {
                    // Keeps the overshoot, so loops stay in time: 100.5 in a 100-frame clip
                    // becomes 0.5. It also copes with a step longer than the clip.
                    v.pos = std::fmod(v.pos, end);
                } else {
                    v.done = true;
                    break;
                }
            }
        }
    }
    // The upper limit is one step short of 1 because 1.0 would scale to 32768, which does not fit
    // in 16 bits.
    for (std::size_t k = 0; k < n; ++k)
        out[k] = static_cast<std::int16_t>(std::lrint(std::clamp(accum_[k], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    // Erased only after the walk, since removing inside it would upset the iteration.
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
    if (backend_ == AudioBackend::Capture) {
        const std::size_t cap = static_cast<std::size_t>(kMaxCaptureSeconds * kSampleRate) * kChannels;
        if (capture_.size() < cap) {
            // Only what still fits is added, so the recording ends exactly at the cap.
            capture_.insert(capture_.end(), out, out + std::min(n, cap - capture_.size()));
            if (capture_.size() >= cap) Log::once(LogLevel::Warning, "audio.capture.full", "Audio capture is full");
        }
    }
}

// Has to stay in step with mixLocked's handling of delay, loop and end, so that a voice finishes
// at the same time whether or not it is heard. With 300 frames of delay, a skip of 1000 moves the
// clip on by 700 steps.
void AudioMixer::skipLocked(std::int64_t frames) {
    for (Voice& v : voices_) {
        if (v.done) continue;
        std::int64_t left = frames;
        if (v.delay > 0) {
            const std::int64_t wait = std::min<std::int64_t>(v.delay, left);
            v.delay -= wait;
            left -= wait;
        }
        if (left <= 0) continue;
        const double end = static_cast<double>(v.clip->frames());
        v.pos += v.step * static_cast<double>(left);
        if (v.pos >= end) {
            if (v.loop && end > 0) v.pos = std::fmod(v.pos, end);
            else v.done = true;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
}

void AudioMixer::advance(double seconds) {
    if (backend_ == AudioBackend::Device || seconds <= 0) return;
    std::lock_guard lock(mutex_);
    clockSeconds_ += seconds;
    // Whole frames from the running clock, so rounding never drifts over a long session.
    std::int64_t todo = std::llround(clockSeconds_ * kSampleRate) - mixedFrames_;
    // The frames are counted even when nothing plays; otherwise the next voice to start would be
    // moved on by the whole quiet stretch.
    if (voices_.empty() && backend_ == AudioBackend::Silent) {
        mixedFrames_ += std::max<std::int64_t>(todo, 0);
        return;
    }
    if (backend_ == AudioBackend::Silent) {
        // Nobody hears it: move every voice on by the same frames without making samples.
        if (todo > 0) skipLocked(todo);
        mixedFrames_ += std::max<std::int64_t>(todo, 0);
        return;
    }
    scratch_.resize(static_cast<std::size_t>(kChunkFrames) * kChannels);
    // A tenth of a second is 4410 frames: four chunks of 1024 and one of 314.
    while (todo > 0) {
        const int chunk = static_cast<int>(std::min<std::int64_t>(todo, kChunkFrames));
        mixLocked(scratch_.data(), chunk);
        mixedFrames_ += chunk;
        todo -= chunk;
    }
}

std::vector<std::int16_t> AudioMixer::captured() const {
    std::lock_guard lock(mutex_);
    return capture_;
}

void AudioMixer::clearCapture() {
    std::lock_guard lock(mutex_);
    capture_.clear();
}

std::vector<AudioMixer::Started> AudioMixer::recentStarts() const {
    std::lock_guard lock(mutex_);
    return {recent_.begin(), recent_.end()};
}

std::string AudioMixer::dumpJson() const {
    nlohmann::json list = nlohmann::json::array();
    // recentStarts locks mutex_ itself and returns a copy, so this method must not hold the lock,
    // which is not recursive.
    for (const Started& s : recentStarts()) list.push_back({{"name", s.name}, {"volume", s.volume}, {"loop", s.loop}});
    // Names that are not valid UTF-8 get replacement characters; the default handler would throw.
    return nlohmann::json{{"audio", list}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Adding a listener twice has no effect, and the earliest one still registered decides the volume.
// listeners_ itself is used outside mutex_; only the resulting volume is set under it.
void AudioMixer::addListener(AudioListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
    setMasterVolume(listeners_.front()->volume());
}

// The next oldest listener takes over, or full volume returns when none is left.
void AudioMixer::removeListener(AudioListener* listener) {
    std::erase(listeners_, listener);
    setMasterVolume(listeners_.empty() ? 1.0f : listeners_.front()->volume());
}

AudioListener* AudioMixer::listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

}  // namespace platform
