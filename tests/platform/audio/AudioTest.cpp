/*
 * Plays generated sine tones through an Engine whose mixer records its output, then measures the
 * recorded 16-bit stereo samples. Engines are stepped by a fixed sixtieth of a second, so the
 * place of a sound in the capture can be worked out in advance. The back end is a setting, which
 * the fixture writes before a test builds its Engine and clears afterwards. Captures are cut down
 * to the left channel, then zero crossings stand for pitch and the peak for loudness. WAV decoding
 * is tested apart, on byte buffers built in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRate = AudioMixer::kSampleRate;

// Makes a mono clip. The sample count is cut to a whole number, so 0.25 s at 22050 Hz is 5512
// samples. Amplitude 0.5 peaks near 16384, the full-volume figure the tests expect. The first
// sample is sin(0) = 0, which matters when looking for the onset of a sound.
std::shared_ptr<AudioClip> sine(double hz, double seconds, float amplitude = 0.5f, int rate = 22050,
                                std::string name = "tone") {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(
            std::lrint(amplitude * 32767 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
    return std::make_shared<AudioClip>(std::move(name), rate, 1, std::move(s));
}

// Left channel of a capture, from frame `from` to `to`.
std::vector<int> left(const std::vector<std::int16_t>& cap, std::size_t from, std::size_t to) {
    std::vector<int> out;
    // Samples are interleaved left then right, so frame f has its left sample at 2 * f. A range
    // running past the capture is cut short, not read beyond the end.
    for (std::size_t f = from; f < to && 2 * f < cap.size(); ++f) out.push_back(cap[2 * f]);
    return out;
}
// Zero counts as positive, so silence adds no crossings. A steady tone crosses twice a period,
// giving about 2 * hz * seconds.
int crossings(const std::vector<int>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}
// An empty range gives 0, the same as silence.
int peak(const std::vector<int>& s) {
    int p = 0;
    for (int v : s) p = std::max(p, std::abs(v));
    return p;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::set("audio", "capture"); }
    void TearDown() override { Settings::clear(); }
    void frames(Engine& e, int n) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
};

TEST_F(AudioTest, ToneReachesTheMixerAtItsPitchAndEndsOnTime) {
    std::vector<std::int16_t> first;
    for (int run = 0; run < 2; ++run) {  // the same frames mix the same samples
        Engine e;
        auto* src = GameObject::create("speaker")->addComponent<AudioSource>();
        src->setClip(sine(440, 0.25));
        src->play();
        EXPECT_TRUE(src->isPlaying());
        frames(e, 6);  // 0.1 s
        EXPECT_TRUE(src->isPlaying());
        // Six frames of a sixtieth make 0.1 s; the margin allows for rounding to whole samples.
        EXPECT_NEAR(src->time(), 0.1, 0.002);
        frames(e, 24);  // to 0.5 s
        EXPECT_FALSE(src->isPlaying());
        auto& mixer = e.service<AudioMixer>();
        EXPECT_EQ(mixer.backend(), AudioBackend::Capture);
        const auto cap = mixer.captured();
        // Thirty frames are half a second: kRate / 2 stereo frames of two samples each.
        ASSERT_EQ(cap.size(), static_cast<std::size_t>(kRate / 2 * 2));
        const auto tone = left(cap, 0, kRate / 4);
        EXPECT_NEAR(crossings(tone), 220, 2);  // 440 Hz for 0.25 s: two crossings a period
        EXPECT_NEAR(peak(tone), 16384, 200);
        EXPECT_EQ(cap[0], cap[1]);  // mono lands on both sides
        // Starts two frames after the clip's nominal end, so rounding at its last sample is not
        // taken for sound.
        EXPECT_EQ(peak(left(cap, kRate / 4 + 2, kRate / 2)), 0);
        // The first run is kept and the second must equal it sample for sample, so the mix may not
        // depend on the wall clock or on anything left over from the earlier Engine.
        if (run == 0) first = cap;
        else EXPECT_EQ(cap, first);
    }
}

TEST_F(AudioTest, SourceAndListenerVolumesScaleTheMix) {
    struct Case {
        float source, listener;
        int expected;
    };
    // The two volumes multiply: 0.5 halves 16384 to 8192 and a listener at 0.25 leaves 4096. The
    // last row shows a source volume of 2 heard as 1; without that limit the peak would be near
    // 32767.
    for (const Case c :
         {Case{1, 1, 16384}, Case{0.5f, 1, 8192}, Case{1, 0.25f, 4096}, Case{0, 1, 0}, Case{2, 1, 16384}}) {
        Engine e;
        GameObject::create("ears")->addComponent<AudioListener>()->setVolume(c.listener);
        auto* src = GameObject::create("speaker")->addComponent<AudioSource>();
        src->setClip(sine(220, 0.2));
        src->setVolume(c.source);
        src->play();
        frames(e, 6);
        EXPECT_NEAR(peak(left(e.service<AudioMixer>().captured(), 0, kRate / 10)), c.expected, 100)
            << c.source << " x " << c.listener;
    }
}

TEST_F(AudioTest, DelayedPlayStartsAfterTheDelayAndLoopsUntilStopped) {
    Engine e;
    auto* src = GameObject::create("speaker")->addComponent<AudioSource>();
    src->setClip(sine(440, 0.05));
    src->setLoop(true);
    src->playDelayed(0.1);
    // A source waiting out its delay already counts as playing.
    EXPECT_TRUE(src->isPlaying());
    frames(e, 30);  // 0.5 s: ten times the clip's length
    EXPECT_TRUE(src->isPlaying());
    auto cap = e.service<AudioMixer>().captured();
    const auto s = left(cap, 0, kRate / 2);
    // If nothing sounded, this is the length of the stretch, far from the expected tenth of a
    // second. The two-frame margin is needed because the sine itself begins with a zero sample.
    const auto onset = std::find_if(s.begin(), s.end(), [](int v) { return v != 0; }) - s.begin();
    EXPECT_NEAR(onset, kRate / 10, 2);
    EXPECT_GT(peak(left(cap, kRate * 4 / 10, kRate / 2)), 15000);  // still sounding long after one length
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    // Drops the half second already recorded, so index 0 of the next capture is the first frame
    // after the stop.
    e.service<AudioMixer>().clearCapture();
    frames(e, 6);
    EXPECT_EQ(peak(left(e.service<AudioMixer>().captured(), 0, kRate / 10)), 0);
}

TEST_F(AudioTest, SilentCasesPlayNothing) {
    Engine e;
    LogCapture log;
    auto* noClip = GameObject::create("empty")->addComponent<AudioSource>();
    noClip->play();
    EXPECT_FALSE(noClip->isPlaying());

    auto* hidden = GameObject::create("hidden");
    auto* off = hidden->addComponent<AudioSource>();
    off->setClip(sine(440, 1));
    hidden->setActive(false);
    off->play();
    EXPECT_FALSE(off->isPlaying());
    EXPECT_TRUE(log.contains("disabled audio source"));

    auto* goes = GameObject::create("goes");
    auto* src = goes->addComponent<AudioSource>();
    src->setClip(sine(440, 1));
    src->play();
    // No frame has run since play(), so the capture below must hold no sound at all, not even a
    // short start.
    goes->setActive(false);  // deactivating stops the sound
    EXPECT_FALSE(src->isPlaying());
    frames(e, 6);
    EXPECT_EQ(peak(left(e.service<AudioMixer>().captured(), 0, kRate / 10)), 0);
    EXPECT_EQ(e.service<AudioMixer>().activeVoices(), 0);
}

TEST_F(AudioTest, ClipsAtOtherRatesAndPitchesKeepTheirFrequency) {
    struct Case {
        int rate;
        float pitch;
        double heard;
    };
    // The last column is crossings in half a second, not hertz: 300 Hz gives 300, and pitch 2
    // gives 600. At pitch 2 the one-second clip lasts exactly the half second measured. The rates
    // lie on both sides of the default 22050, so reading a clip without converting its rate would
    // shift the count.
    for (const Case c : {Case{44100, 1, 300}, Case{11025, 1, 300}, Case{22050, 2, 600}}) {
        Engine e;
        auto* src = GameObject::create("speaker")->addComponent<AudioSource>();
        src->setClip(sine(300, 1, 0.5f, c.rate));
        src->setPitch(c.pitch);
        src->play();
        frames(e, 30);
        EXPECT_NEAR(crossings(left(e.service<AudioMixer>().captured(), 0, kRate / 2)), c.heard, 3) << c.rate;
    }
}

TEST_F(AudioTest, DumpListsRecentSoundsStarted) {
    Engine e;
    // Each section is a callable that builds its JSON when invoked, hence the second pair of
    // parentheses below.
    ASSERT_EQ(Automation::dumpSections("audio").size(), 1u);
    EXPECT_EQ(Automation::dumpSections("audio").back()(), R"({"audio":[]})");  // before any sound
    auto* src = GameObject::create("claim")->addComponent<AudioSource>();
    src->setClip(sine(440, 0.1, 0.5f, 22050, "claim"));
    src->setVolume(0.5f);
    src->play();
    auto* music = GameObject::create("bgm")->addComponent<AudioSource>();
    music->setLoop(true);
    music->play();  // no clip: still listed under the object's name
    // No frame has been run, so sounds must be listed as soon as play() is called, oldest first.
    const auto sections = Automation::dumpSections("audio");
    ASSERT_FALSE(sections.empty());
    auto j = nlohmann::json::parse(sections.back()());
    ASSERT_EQ(j["audio"].size(), 2u);
    EXPECT_EQ(j["audio"][0]["name"], "claim");
    EXPECT_EQ(j["audio"][0]["volume"], 0.5);
    EXPECT_EQ(j["audio"][0]["loop"], false);
    EXPECT_EQ(j["audio"][1]["name"], "bgm");
    EXPECT_EQ(j["audio"][1]["loop"], true);
    // The section fetched earlier is invoked again after these starts and reports them, so it
    // reads the current list. The list stops at kRecentStarts however many sounds were started.
    for (int i = 0; i < 100; ++i) src->play();
    j = nlohmann::json::parse(sections.back()());
    EXPECT_EQ(j["audio"].size(), AudioMixer::kRecentStarts);
}

TEST_F(AudioTest, UnknownBackendIsSilentAndSaysSo) {
    // Replaces the fixture's value, and must come before the Engine is built. The log capture also
    // has to exist by then to catch the message.
    Settings::set("audio", "speakers");
    LogCapture log;
    Engine e;
    EXPECT_EQ(e.service<AudioMixer>().backend(), AudioBackend::Silent);
    EXPECT_TRUE(log.contains("Unknown audio back end"));
    auto* src = GameObject::create("speaker")->addComponent<AudioSource>();
    src->setClip(sine(440, 0.05));
    src->play();
    frames(e, 6);
    EXPECT_FALSE(src->isPlaying());  // silent still moves sounds on, so they end
    EXPECT_TRUE(e.service<AudioMixer>().captured().empty());
}

// Builds a small WAV file with little-endian fields. An extra chunk sits before the format, so a
// reader has to walk the chunks and cannot rely on fixed offsets.
std::vector<std::uint8_t> wav(int channels, int rate, int bits, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(v & 0xff);
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put32(static_cast<std::uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("LIST");
    // Declares three bytes though four follow, since chunks are padded to an even length. A reader
    // that skips only three would look for the next tag one byte early.
    put32(3);
    out.insert(out.end(), {1, 2, 3, 0});  // an odd chunk, padded
    tag("fmt ");
    put32(16);
    // Format tag 1 is uncompressed PCM.
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(static_cast<std::uint16_t>(channels * bits / 8));
    put16(static_cast<std::uint16_t>(bits));
    tag("data");
    put32(static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(AudioClipTest, WavDecodesPcmAndRefusesTheRest) {
    // Byte pairs are low byte first: 00 80 is -32768 and ff 7f is 32767. Eight bytes at four a
    // frame make two frames, with the channels left interleaved.
    auto stereo = AudioClip::fromWav(wav(2, 8000, 16, {0x01, 0x00, 0xff, 0xff, 0x00, 0x80, 0xff, 0x7f}), "s");
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->sampleRate(), 8000);
    EXPECT_EQ(stereo->frames(), 2u);
    EXPECT_EQ(stereo->samples(), (std::vector<std::int16_t>{1, -1, -32768, 32767}));
    auto bytes8 = AudioClip::fromWav(wav(1, 8000, 8, {128, 255, 0}), "b");
    ASSERT_TRUE(bytes8);
    // Eight-bit WAV samples are unsigned with silence at 128, so each becomes (byte - 128) * 256:
    // 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(bytes8->samples(), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));

    // A data chunk longer than the file (a stream never finished) gives the samples that are there.
    auto open = wav(1, 8000, 16, {1, 2, 3, 4});
    open.erase(open.end() - 2, open.end());  // shrinking by resize trips g++ 12's overflow warning at -O3
    ASSERT_TRUE(AudioClip::fromWav(open, "open"));
    // The header still promises four bytes but two are left, which make the one sample 0x0201.
    EXPECT_EQ(AudioClip::fromWav(open, "open")->samples(), (std::vector<std::int16_t>{0x0201}));

    LogCapture log;
    auto cutFormat = wav(1, 8000, 16, {1, 2});
    // Byte 30 falls inside the format chunk's size field, which begins at 28 after the 12-byte
    // header, the 12-byte extra chunk and the "fmt " tag.
    cutFormat.erase(cutFormat.begin() + 30, cutFormat.end());
    auto badFormat = wav(1, 8000, 16, {1, 2});
    badFormat[28] = 200;  // fmt chunk size beyond the file
    for (const auto& bad : {std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}, wav(1, 8000, 24, {1, 2, 3}),
                            wav(3, 8000, 16, {1, 2, 3, 4, 5, 6}), cutFormat, badFormat}) {
        EXPECT_FALSE(AudioClip::fromWav(bad, "bad"));
    }
    // Five bad inputs, five messages: each refusal is logged once under the clip's name.
    EXPECT_EQ(log.count("Audio clip bad"), 5);
}

}  // namespace
