/*
 * Checks the synthesiser that turns JSON sound recipes into 16-bit samples, and the way those
 * samples reach the mixer. Pitch is measured by counting sign changes, two to a period, and
 * loudness by reading single samples of a square wave. Other tests feed in faulty recipes and look
 * for the reason in the error text. The last two play clips through an Engine, to show when
 * samples get made and what the mixer puts out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "AssetsFixture.h"
#include "platform/assets/SoundRecipe.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Settings.h"

using namespace platform;
using nlohmann::json;

namespace {

// A failed synthesis is reported here with its error text but does not stop the test, so callers
// that use the clip check it with ASSERT_TRUE first.
std::shared_ptr<AudioClip> synth(const char* text) {
    std::string error;
    auto c = synthesiseSound(json::parse(text), "t", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Sign changes of the samples in [from, to) seconds.
int crossings(const std::vector<std::int16_t>& s, int rate, double from, double to, int stride = 1) {
    int n = 0;
    // Positions count frames, and stride is the number of interleaved channels: with 2, just the
    // first channel is read. The end is clamped to the data, so a window past the end finds
    // nothing there.
    const auto a = static_cast<std::size_t>(from * rate),
               b = std::min(s.size() / stride, static_cast<std::size_t>(to * rate));
    for (std::size_t i = a + 1; i < b; ++i)
        if ((s[(i - 1) * stride] < 0) != (s[i * stride] < 0)) ++n;
    return n;
}

TEST(SoundRecipe, WavesHaveTheirLengthAndPitch) {
    struct Case {
        const char* wave;
        double hz;
    };
    for (const Case& c : {Case{"sine", 440}, Case{"square", 300}, Case{"triangle", 250}, Case{"saw", 200}}) {
        // Attack and release are zero so that the envelope neither adds length nor blurs the ends:
        // half a second at 22050 is exactly 11025 frames.
        const std::string recipe = std::string(R"({"sampleRate": 22050, "parts": [{"wave": ")") + c.wave +
                                   R"(", "frequency": )" + std::to_string(c.hz) +
                                   R"(, "duration": 0.5, "envelope": {"attack": 0, "release": 0}}]})";
        auto clip = synth(recipe.c_str());
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_EQ(clip->frames(), 11025u) << c.wave;
        EXPECT_NEAR(crossings(clip->samples(), 22050, 0, 0.5), c.hz, 3) << c.wave;  // two a period, half a second
    }
}

TEST(SoundRecipe, SlidesEnvelopesAndNotes) {
    auto slide = synth(R"({"parts": [{"wave": "sine", "frequency": 200, "slideTo": 800, "duration": 1,
                                      "envelope": {"attack": 0, "release": 0}}]})");
    ASSERT_TRUE(slide);
    // Exponential glide: about 200 Hz at the start, 800 Hz at the end, 400 Hz halfway.
    EXPECT_NEAR(crossings(slide->samples(), 22050, 0, 0.1) / 0.2, 214, 15);
    // The windows last 0.1 s, so dividing the count by 0.2 gives the average in Hz. Going from 200
    // to 800 by equal ratios passes 400 halfway, where a straight-line slide would pass 500.
    EXPECT_NEAR(crossings(slide->samples(), 22050, 0.45, 0.55) / 0.2, 400, 20);
    EXPECT_NEAR(crossings(slide->samples(), 22050, 0.9, 1.0) / 0.2, 750, 30);

    auto env = synth(R"({"parts": [{"wave": "square", "frequency": 100, "duration": 0.4, "volume": 0.8,
                                    "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
    ASSERT_TRUE(env);
    EXPECT_EQ(env->frames(), static_cast<std::size_t>(0.6 * 22050));  // held 0.4 s, released over 0.2 s
    // A square wave sits at full swing, so one sample's size is the envelope times the volume.
    // Sustain is a share of the volume: 0.5 of 0.8 gives 0.4, and half way through the release
    // that has fallen to 0.2.
    auto level = [&](double t) { return std::abs(env->samples()[static_cast<std::size_t>(t * 22050)]) / 32767.0; };
    EXPECT_NEAR(level(0.05), 0.4, 0.02);  // half way up the attack
    EXPECT_NEAR(level(0.1), 0.8, 0.02);   // peak
    EXPECT_NEAR(level(0.3), 0.4, 0.02);   // sustain
    EXPECT_NEAR(level(0.5), 0.2, 0.02);   // half released
    EXPECT_NEAR(level(0.599), 0.0, 0.01);

    auto tune = synth(R"({"parts": [{"wave": "sine", "start": 0.1, "gap": 0.05, "envelope": {"attack": 0, "release": 0},
                                     "notes": [["A4", 0.2], ["rest", 0.1], ["A5", 0.2], [261.63, 0.2]]}]})");
    ASSERT_TRUE(tune);
    // The start delay, then each note with its 0.05 s gap, but no gap after the last one. The
    // notes thus begin at 0.1, 0.35 (the rest), 0.5 and 0.75 s, which sets the windows below.
    EXPECT_EQ(tune->frames(), static_cast<std::size_t>(std::llround((0.1 + 0.25 + 0.15 + 0.25 + 0.2) * 22050)));
    EXPECT_EQ(crossings(tune->samples(), 22050, 0, 0.099), 0);
    // 440 Hz for 0.2 s is 88 periods, so 176 sign changes.
    EXPECT_NEAR(crossings(tune->samples(), 22050, 0.1, 0.3), 176, 3);    // A4
    EXPECT_EQ(crossings(tune->samples(), 22050, 0.31, 0.49), 0);         // gap and rest
    EXPECT_NEAR(crossings(tune->samples(), 22050, 0.5, 0.7), 352, 3);    // A5
    EXPECT_NEAR(crossings(tune->samples(), 22050, 0.75, 0.95), 105, 3);  // middle C
}

TEST(SoundRecipe, NoiseIsSeededAndNotesNamed) {
    const char* noise = R"({"seed": 7, "parts": [{"wave": "noise", "duration": 0.2}]})";
    auto a = synth(noise), b = synth(noise);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_GT(crossings(a->samples(), 22050, 0.01, 0.19), 1000);  // rough, not a tone
    auto held = synth(R"({"parts": [{"wave": "noise", "frequency": 100, "duration": 0.2}]})");
    // A held value can change sign just when it is replaced, about 18 times in this 0.18 s window.
    EXPECT_LT(crossings(held->samples(), 22050, 0.01, 0.19), 40);  // a new value only 100 times a second

    // An hz of 0 marks a name that noteFrequency must turn down, such as a letter without an
    // octave or an octave of two digits.
    struct Note {
        const char* name;
        double hz;
    };
    for (const Note& n :
         {Note{"A4", 440}, Note{"A5", 880}, Note{"C4", 261.63}, Note{"C#4", 277.18}, Note{"Db4", 277.18},
          Note{"E2", 82.41}, Note{"a4", 440}, Note{"H4", 0}, Note{"A", 0}, Note{"A44", 0}, Note{"C#", 0}})
        EXPECT_NEAR(noteFrequency(n.name), n.hz, 0.01) << n.name;
}

TEST(SoundRecipe, BadRecipesSayWhatIsWrong) {
    struct Case {
        const char* recipe;
        const char* why;
    };
    // Parts are numbered from 0, so the fault in the second part of the fifth recipe is reported
    // as "part 1".
    for (const Case& c : {
             Case{R"("beep")", "a sound recipe is a JSON object"},
             Case{R"({"parts": []})", "a sound needs a list of parts"},
             Case{R"({"sampleRate": 100, "parts": [{"duration": 1}]})", "sampleRate must be"},
             Case{R"({"parts": [{"wave": "sine"}]})", "part 0: a part needs a duration"},
             Case{R"({"parts": [{"duration": 1}, {"notes": [["Q9", 1]]}]})", "part 1: not a note"},
             Case{R"({"parts": [{"notes": [["A4", 0]]}]})", "a note's length must be above 0"},
             Case{R"({"parts": [{"frequency": -5, "duration": 1}]})", "a frequency must be in"},
             Case{R"({"parts": [{"duration": 1000}]})", "longer than 60 s"},
             Case{R"({"parts": [{"duration": 1, "envelope": 3}]})", "envelope must be"},
         }) {
        // A new string for each case, so an earlier message cannot satisfy a later check.
        std::string error;
        EXPECT_FALSE(synthesiseSound(json::parse(c.recipe), "t", error)) << c.recipe;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.recipe << " -> " << error;
    }
}

TEST(SoundRecipe, SamplesAreMadeOnlyWhenSomethingMixesThem) {
    const char* recipe =
        R"({"parts": [{"wave": "sine", "frequency": 500, "duration": 0.2, "envelope": {"attack": 0, "release": 0}}]})";
    auto silent = synth(recipe);
    auto heard = synth(recipe);
    {
        Engine e;  // the silent mixer: playing only moves the voice on
        auto* src = GameObject::create("beep")->addComponent<AudioSource>();
        src->setClip(silent);
        src->play();
        // Thirty frames of 1/60 s make 0.5 s, well past the 0.2 s clip. The voice can end on time
        // because the clip knows its length, 0.2 x 22050 = 4410 frames, before it has samples.
        for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
        EXPECT_FALSE(src->isPlaying());  // it still took its length
    }
    EXPECT_FALSE(silent->made());
    EXPECT_EQ(silent->frames(), 4410u);
    // Asked for, the samples are the ones an eager synthesis gave, to the frame.
    EXPECT_EQ(silent->samples(), heard->samples());
    // Reading samples() above is what made them.
    EXPECT_TRUE(silent->made());
    EXPECT_EQ(silent->samples().size(), 4410u);
    EXPECT_NEAR(crossings(silent->samples(), 22050, 0, 0.2), 200, 3);
}

using SoundThroughMixer = assetstest::ResourceFolder;

TEST_F(SoundThroughMixer, ALoadedRecipeToneReachesTheMixer) {
    write(
        "Audio/beep.sound.json",
        R"({"parts": [{"wave": "sine", "frequency": 500, "duration": 0.2, "envelope": {"attack": 0, "release": 0}}]})");
    // Set before the Engine is built so that its mixer keeps what it mixes, and cleared at the end
    // so that later tests do not inherit it.
    Settings::set("audio", "capture");
    {
        Engine e;
        auto* src = GameObject::create("beep")->addComponent<AudioSource>();
        src->setClip(Resources::load<AudioClip>("Audio/beep"));
        ASSERT_TRUE(src->clip());
        EXPECT_FALSE(src->clip()->made());
        src->play();
        EXPECT_TRUE(src->clip()->made());  // by the game as it starts, not by the sound thread
        for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
        const auto cap = e.service<AudioMixer>().captured();
        // The capture is interleaved stereo at the mixer's own rate, hence stride 2 and
        // kSampleRate in place of the clip's 22050. The same 200 sign changes show that resampling
        // kept the pitch.
        EXPECT_NEAR(crossings(cap, AudioMixer::kSampleRate, 0, 0.2, 2), 200, 3);
        // Starts 0.01 s after the tone's end, to leave a small margin before silence is required.
        EXPECT_EQ(crossings(cap, AudioMixer::kSampleRate, 0.21, 0.5, 2), 0);
        EXPECT_FALSE(src->isPlaying());
    }
    Settings::clear();
}

}  // namespace
