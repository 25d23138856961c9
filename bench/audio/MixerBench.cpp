// The mixer's cost with 16 voices sounding: the share of one core the mix takes to keep
// up with real time: cpu_s_per_audio_s is the time to mix one device buffer over its length (0.02 = 2%).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Settings.h"

using namespace platform;

static void BM_Mix16Voices(benchmark::State& state) {
    Settings::set("audio", "silent");
    Engine engine;
    AudioMixer& mixer = engine.service<AudioMixer>();
    for (int v = 0; v < 16; ++v) {
        const int rate = v % 2 ? 22050 : 44100;  // half need resampling, as recipe sounds do
        std::vector<std::int16_t> s(static_cast<std::size_t>(rate));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(8000 *
                                             std::sin(2 * M_PI * (200 + 50 * v) * static_cast<double>(i) / rate));
        mixer.start(std::make_shared<AudioClip>("v", rate, v % 3 == 0 ? 2 : 1, std::move(s)), 0.5f, 1, true, 0, 0, "v");
    }
    constexpr int kFrames = 1024;
    std::vector<std::int16_t> out(kFrames * AudioMixer::kChannels);
    for (auto _ : state) {
        mixer.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    if (mixer.activeVoices() != 16) state.SkipWithError("voices ended");
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / AudioMixer::kSampleRate,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix16Voices)->Unit(benchmark::kMicrosecond);
