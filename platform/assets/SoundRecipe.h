// Sounds synthesised from a small JSON recipe at load time.
//
//   {"sampleRate": 22050, "volume": 0.8, "seed": 1,
//    "parts": [
//      {"wave": "square", "start": 0, "duration": 0.15, "frequency": 440, "slideTo": 880,
//       "volume": 0.5, "duty": 0.5, "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1}},
//      {"wave": "triangle", "start": 0.2, "notes": [["C5", 0.1], ["rest", 0.05], ["G5", 0.2]], "gap": 0.02}
//    ]}
//
// Waves: sine, square (duty 0..1), triangle, saw, noise (white; a "frequency" holds each value
// for one period, so lower is rougher). A part sounds for "duration" seconds and then releases;
// "slideTo" glides the pitch exponentially over the duration. A part with "notes" plays them one
// after another from "start": each is [pitch, seconds] with a pitch as a note name ("A4", "C#5",
// "Eb3"), a frequency in Hz or "rest"; "gap" is silence after each note. The clip lasts until the
// last release ends. Parts add up and the sum is clipped to 16 bits.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

/// Longer recipes are refused.
inline constexpr double kMaxSoundSeconds = 60;

/// Synthesises the recipe. Bad input: nullptr and `error` says why.
std::shared_ptr<AudioClip> synthesiseSound(const nlohmann::json& recipe, const std::string& name, std::string& error);

/// "A4" → 440, "C#5", "Db5", "E2"; 0 when the name is not a note.
double noteFrequency(const std::string& note);

}  // namespace platform
