/*
 * Turns a JSON sound recipe into an audio clip in two stages. synthesiseSound first checks the
 * whole recipe: addPart expands each part into Tone entries, one per sounding note or one for a
 * plain part, and a bad value throws, which comes back to the caller as nullptr with a message. It
 * then gives the clip a closure that owns the tones and settings, so the samples can be made later
 * without the JSON. That closure adds every tone into one buffer and clips the sum once at the
 * end.
 */
#include "platform/assets/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/assets/ContentLimits.h"
#include "platform/core/Random.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Thrown for a mistake in the recipe. Its own type lets synthesiseSound put the part number before
// these messages; other exceptions reach the outer catch without one.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.005, decay = 0, sustain = 1, release = 0.01;
    // Level at `t` seconds into a note held for `gate` seconds.
    double at(double t, double gate) const {
        // Level while the note is held. With attack 0.01, decay 0.05 and sustain 0.6, u = 0.035 is
        // halfway through the decay: 1 - 0.4 * 0.5 = 0.8.
        auto held = [&](double u) {
            if (u < attack) return attack > 0 ? u / attack : 1.0;
            u -= attack;
            if (u < decay) return 1 - (1 - sustain) * (u / decay);
            return sustain;
        };
        if (t < gate) return held(t);
        if (release <= 0) return 0.0;
        const double r = (t - gate) / release;
        // The fade starts from the level reached at the gate, not from `sustain`, so a note that
        // ends during its attack does not jump: gate 0.002 with attack 0.005 fades from 0.4.
        return r >= 1 ? 0.0 : held(gate) * (1 - r);
    }
};

struct Tone {
    Wave wave;
    // Start and gate are in seconds, from and to in Hz; both pitches are 0 for noise that has no
    // frequency.
    double start, gate, from, to, volume, duty;
    Envelope env;
};

// Only a missing key gives the fallback; a key that holds null or a string is refused.
double num(const json& o, const char* key, double fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) throw Bad(std::string(key) + " must be a number");
    return it->get<double>();
}

Wave wave(const json& part) {
    const std::string w = part.value("wave", "sine");
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    throw Bad("unknown wave \"" + w + "\"");
}

// Returns 0 only for a rest. A name noteFrequency rejects also yields 0 there, so it must fall
// through to the error and not be returned as silence.
double pitch(const json& p) {
    if (p.is_number()) {
        const double hz = p.get<double>();
        if (hz <= 0 || hz > 20000) throw Bad("a frequency must be in (0, 20000] Hz");
        return hz;
    }
    if (p.is_string()) {
        if (p.get<std::string>() == "rest") return 0;
        const double hz = noteFrequency(p.get<std::string>());
        if (hz > 0) return hz;
    }
    throw Bad("not a note: " + p.dump());
}

Envelope envelope(const json& part) {
    Envelope e;
    if (!part.contains("envelope")) return e;
    // operator[] on a const json needs the key to exist, hence the contains() test before it.
    const json& o = part["envelope"];
    if (!o.is_object()) throw Bad("envelope must be {\"attack\", \"decay\", \"sustain\", \"release\"}");
    e.attack = std::max(0.0, num(o, "attack", e.attack));
    e.decay = std::max(0.0, num(o, "decay", e.decay));
    e.sustain = std::clamp(num(o, "sustain", e.sustain), 0.0, 1.0);
    e.release = std::max(0.0, num(o, "release", e.release));
    return e;
}

void addPart(const json& part, std::vector<Tone>& out) {
    if (!part.is_object()) throw Bad("a part is a JSON object");
    // The settings all notes of the part share; gate and pitches are filled in below.
    Tone base{wave(part),
              std::max(0.0, num(part, "start", 0)),
              0,
              0,
              0,
              std::clamp(num(part, "volume", 1), 0.0, 1.0),
              std::clamp(num(part, "duty", 0.5), 0.01, 0.99),
              envelope(part)};
    if (part.contains("notes")) {
        const json& notes = part["notes"];
        if (!notes.is_array()) throw Bad("notes must be a list of [pitch, seconds]");
        if (notes.size() > limits::kSoundNotes)
            throw Bad(std::to_string(notes.size()) + " notes, over the limit of " +
                      std::to_string(limits::kSoundNotes));
        const double gap = std::max(0.0, num(part, "gap", 0));
        // Time moves on by length plus gap, and the release is left out, so a long release
        // overlaps the next note. From start 0.2 with gap 0.02, a 0.1 s note, a 0.05 s rest and a
        // third note begin at 0.2, 0.32 and 0.39.
        double t = base.start;
        for (const json& n : notes) {
            if (!n.is_array() || n.size() != 2 || !n[1].is_number()) throw Bad("a note must be [pitch, seconds]");
            const double hz = pitch(n[0]), len = n[1].get<double>();
            if (len <= 0) throw Bad("a note's length must be above 0");
            // A rest adds no tone but still moves the time on, so rests at the end do not lengthen
            // the clip.
            if (hz > 0) {
                Tone tone = base;
                tone.start = t;
                tone.gate = len;
                tone.from = tone.to = hz;
                out.push_back(tone);
            }
            t += len + gap;
        }
        return;
    }
    base.gate = num(part, "duration", 0);
    if (base.gate <= 0) throw Bad("a part needs a duration above 0 (or notes)");
    // Noise without a frequency gets 0, which makes the mixer draw a new value for every sample.
    base.from = part.contains("frequency") ? pitch(part["frequency"]) : (base.wave == Wave::Noise ? 0.0 : 440.0);
    base.to = part.contains("slideTo") ? pitch(part["slideTo"]) : base.from;
    if (base.wave != Wave::Noise && base.from <= 0) throw Bad("a tone needs a frequency");
    out.push_back(base);
}

}  // namespace

double noteFrequency(const std::string& note) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    // The accidental moves the semitone without wrapping, so "Cb4" gives -1 and lands on the B
    // below.
    if (note[i] == '#') ++semitone, ++i;
    else if (note[i] == 'b') --semitone, ++i;
    if (i >= note.size()) return 0;
    bool negative = false;
    if (note[i] == '-') negative = true, ++i;
    // Exactly one digit must remain, so "A10" and "A4x" are not notes.
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) return 0;
    const int octave = (note[i] - '0') * (negative ? -1 : 1);
    // MIDI numbering, where A4 is (4 + 1) * 12 + 9 = 69 and so gives 440 Hz; "C#5" is 73, about
    // 554 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::shared_ptr<AudioClip> synthesiseSound(const json& recipe, const std::string& name, std::string& error) {
    try {
        if (!recipe.is_object()) throw Bad("a sound recipe is a JSON object");
        const int rate = static_cast<int>(num(recipe, "sampleRate", 22050));
        if (rate < 8000 || rate > 96000) throw Bad("sampleRate must be 8000..96000");
        const double master = std::clamp(num(recipe, "volume", 1), 0.0, 1.0);
        const json& parts = recipe.value("parts", json::array());
        if (!parts.is_array() || parts.empty()) throw Bad("a sound needs a list of parts");
        if (parts.size() > limits::kSoundParts)
            throw Bad(std::to_string(parts.size()) + " parts, over the limit of " +
                      std::to_string(limits::kSoundParts));
        std::vector<Tone> tones;
        int index = 0;
        for (const json& p : parts) {
            try {
                addPart(p, tones);
            } catch (const Bad& e) {
                throw Bad("part " + std::to_string(index) + ": " + e.what());
            }
            ++index;
        }
        double length = 0;
        for (const Tone& t : tones) length = std::max(length, t.start + t.gate + t.env.release);
        // Checked before the frame count is worked out, which also bounds the buffer: 60 s at
        // 96000 Hz is 5,760,000 frames.
        if (length > kMaxSoundSeconds) throw Bad("longer than " + std::to_string(int(kMaxSoundSeconds)) + " s");

        const std::size_t frames = static_cast<std::size_t>(std::llround(length * rate));
        const std::uint64_t seed = static_cast<std::uint64_t>(num(recipe, "seed", 1));
        // The recipe is checked now; the samples are made when something first mixes them.
        auto make = [frames, rate, master, seed, tones = std::move(tones)] {
            std::vector<double> mix(frames, 0.0);
            // Restarts from the seed on each run, so the same recipe gives the same samples. All
            // noise tones draw from this one stream in order, so adding one changes those after
            // it.
            Random noise(seed);
            for (const Tone& t : tones) {
                const std::size_t first = static_cast<std::size_t>(std::llround(t.start * rate));
                const std::size_t count = static_cast<std::size_t>(std::llround((t.gate + t.env.release) * rate));
                double phase = 0, held = 0;
                // Start and length are rounded separately and can together pass `frames` by one;
                // the second test keeps the write inside the buffer.
                for (std::size_t k = 0; k < count && first + k < frames; ++k) {
                    // Halfway through a glide from 440 to 880 the pitch is 440 * 2^0.5, about 622
                    // Hz. The equal-pitch shortcut also avoids 0 / 0 for noise without a
                    // frequency.
                    const double u = static_cast<double>(k) / rate;
                    // Exponential glide over the held part; the release keeps the last pitch.
                    const double hz = t.from == t.to ? t.from
                                                     : t.from * std::pow(t.to / t.from, std::min(u / t.gate, 1.0));
                    double s;
                    switch (t.wave) {
                        case Wave::Sine: s = std::sin(2 * M_PI * phase); break;
                        case Wave::Square: s = phase < t.duty ? 1 : -1; break;
                        case Wave::Triangle: s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
                        case Wave::Saw: s = 2 * phase - 1; break;
                        case Wave::Noise:
                        default:
                            // Draws a new value on the sample whose step completes a period; at
                            // 441 Hz and rate 22050 that is every 50 samples.
                            if (k == 0 || hz <= 0 || phase + hz / rate >= 1) held = noise.value() * 2 - 1;
                            s = held;
                            break;
                    }
                    mix[first + k] += s * t.volume * t.env.at(u, t.gate);
                    // Phase counts cycles and is summed step by step, so a glide has no jumps. A
                    // pitch of 0 adds a whole cycle, which floor() removes. One step can exceed a
                    // cycle (20000 Hz at rate 8000 is 2.5), so subtracting 1 would not be enough.
                    phase += (hz > 0 ? hz : rate) / rate;
                    phase -= std::floor(phase);
                }
            }
            std::vector<std::int16_t> samples(frames);
            for (std::size_t k = 0; k < frames; ++k)
                samples[k] = static_cast<std::int16_t>(std::lrint(std::clamp(mix[k] * master, -1.0, 1.0) * 32767));
            return samples;
        };
        return std::make_shared<AudioClip>(name, rate, 1, frames, std::move(make));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace platform
