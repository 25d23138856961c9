// The language switch and the content layer: the whole menu's texts and pictures taking the
// device's language at start (German, in the game's own scene), a 1 MB CSV table parsed, a 10 MB
// protected bundle unprotected.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/resources/ReadCsvTools.h"
#include "game/resources/SpriteLanguage.h"
#include "game/resources/SystemManager.h"
#include "game/resources/TextLanguage.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

namespace {

// The menu's scene built and shown on a German device; then, per iteration, every language
// component of the scene (the hidden screens' too) does what it does at start, from the English
// texts it was built with, and each text is laid out again as the next frame would.
void BM_MenuLanguageAtStart(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::current_path() / ("bench-lang-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    platform::setDataDir(dir);
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    platform::Store::openShared(dir / platform::Store::kFileName);
    {
        auto engine = std::make_unique<platform::Engine>();
        game::install(*engine);
        for (int n = 0; n < 900 && !(MainMenuView::get() && !MainMenuView::m_isFirst); ++n) engine->frame(1.0 / 60);
        std::vector<TextLanguage*> texts;
        std::vector<SpriteLanguage*> pictures;
        for (platform::GameObject* obj : engine->objects()) {
            for (auto* t : obj->getComponents<TextLanguage>()) texts.push_back(t);
            for (auto* s : obj->getComponents<SpriteLanguage>()) pictures.push_back(s);
        }
        for (auto _ : state) {
            state.PauseTiming();
            for (TextLanguage* t : texts)
                if (t->m_text) t->m_text->setText(t->m_DefaultTxt);
            state.ResumeTiming();
            for (TextLanguage* t : texts) t->start();
            for (SpriteLanguage* s : pictures) s->start();
            // What the next frame then does with them: each text laid out again, shrunk to fit.
            for (TextLanguage* t : texts)
                if (t->m_text) benchmark::DoNotOptimize(t->m_text->layout().width);
            benchmark::DoNotOptimize(texts.data());
        }
        state.counters["texts"] = static_cast<double>(texts.size());
        state.counters["pictures"] = static_cast<double>(pictures.size());
        game::shutdown();
    }
    platform::Store::closeShared();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuLanguageAtStart)->Unit(benchmark::kMicrosecond);

// A table of 1 MB: an id, a name (some quoted, with a comma), a price, a note, an empty cell.
std::string megabyteTable() {
    std::string text = "id,name,price,note,extra\r\n";
    for (int i = 0; text.size() < (1u << 20); ++i) {
        text += std::to_string(i);
        text += i % 7 == 0 ? ",\"Spike, the Ace\"," : ",Ball " + std::to_string(i) + ",";
        text += std::to_string(300 + i % 2000) + ",won by smash in the final set,\r\n";
    }
    return text;
}

void BM_Csv1MB(benchmark::State& state) {
    const std::string text = megabyteTable();
    for (auto _ : state) {
        Engine::ReadCsvTools table(text, 1, 2, 1);
        benchmark::DoNotOptimize(table.GetDataByRowAndName(table.GetRowsCount() - 1, "price"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Csv1MB)->Unit(benchmark::kMillisecond);

void BM_Unprotect10MB(benchmark::State& state) {
    std::vector<std::uint8_t> plain(10u << 20);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const std::vector<std::uint8_t> bundle = Engine::SystemManager::EncryptBundleBytes(plain);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> copy = bundle;  // the bytes as read from the file
        state.ResumeTiming();
        std::vector<std::uint8_t> out = Engine::SystemManager::DecryptBundleFile(std::move(copy));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bundle.size()));
}
BENCHMARK(BM_Unprotect10MB)->Unit(benchmark::kMillisecond);

}  // namespace
