// Replays of whole bot matches: played back headless in a fresh game they give the recorded
// score and court; the file's text reads back the same; a damaged or foreign file is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "autoplay/BotMatch.h"
#include "autoplay/ReplayPlayer.h"
#include "game/GameEntry.h"
#include "game/match/MainGameView.h"
#include "game/match/Replay.h"
#include "game/match/ReplayRecorder.h"
#include "game/shell/GameManager.h"
#include "platform/core/DataDir.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

namespace {

TEST(Replay, AWholeBotMatchPlaysBackToTheSameScoreAndCourt) {
    // A league match, and a cup match at speed 1.2 recorded after the menu stood a while (the
    // replay starts the match as soon as its menu is up).
    for (const auto& [seed, mode, speed, idle] : {std::tuple{3ULL, 0, 1.0f, 0}, std::tuple{8ULL, 1, 1.2f, 437}}) {
        autoplay::MatchSetup setup;
        setup.seed = seed;
        setup.gameMode = mode;
        setup.gameSpeed = speed;
        setup.idleFrames = idle;
        const autoplay::MatchOutcome played = autoplay::playBotMatch(setup);
        ASSERT_TRUE(played.ended);
        ASSERT_TRUE(played.replay) << "no recording of seed " << seed;
        const Replay& r = *played.replay;
        EXPECT_EQ(r.playerPoints, played.playerPoints);
        EXPECT_EQ(r.aiPoints, played.aiPoints);
        EXPECT_FALSE(r.events.empty());

        // Through its text, as the file holds it.
        const ReplayRead read = parseReplay(replayText(r));
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(replayText(*read.replay), replayText(r));

        const autoplay::ReplayOutcome back = autoplay::playReplayHeadless(*read.replay);
        EXPECT_TRUE(back.finished) << back.message;
        EXPECT_TRUE(back.same) << back.message;
        EXPECT_EQ(back.playerPoints, played.playerPoints);
        EXPECT_EQ(back.aiPoints, played.aiPoints);
        EXPECT_EQ(back.courtHash, r.courtHash);
    }
}

// A replay from elsewhere is outside input: each damaged form is refused with its line, and one
// whose inputs were changed plays a different match and says so.
TEST(Replay, DamagedOrForeignFilesAreRefusedAndChangedInputsAreCaught) {
    autoplay::MatchSetup setup;
    setup.seed = 5;
    const autoplay::MatchOutcome played = autoplay::playBotMatch(setup);
    ASSERT_TRUE(played.replay);
    const std::string good = replayText(*played.replay);
    ASSERT_EQ(parseReplay(good).error, "");
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string t = good;
        const auto at = t.find(from);
        return at == std::string::npos ? std::string("missing") : t.replace(at, from.size(), to);
    };
    const std::size_t endAt = good.rfind("end ");
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "the file is empty"},
        {"hello\n", "line 1: not a Spike Rally replay"},
        {replaced("spike-rally-replay 1", "spike-rally-replay 2"),
         "line 1: replay version 2 (this build reads version 1)"},
        {good.substr(0, endAt), "the replay has no end line (cut short?)"},
        {replaced("seed ", "seed -"), "a bad seed"},
        {replaced("speed 1", "speed 9"), "a bad speed"},
        {replaced("player 0 0", "player 99 0"), "a bad ball, character or serve"},
        {replaced("ev ", "ev -"), "a bad input event"},
        {replaced("mode 0", "mode 0\nev 5 3 0 640 360 1\nev 4 3 0 640 360 1"), "events out of order"},
        {replaced("mode 0", "mode 0 " + std::string(300, 'x')), "the line is too long"},
        {replaced("mode 0", "mode\x01 0"), "a character that has no place in a replay"},
        {replaced("mode 0", "jump 3"), "unknown or malformed line 'jump'"},
        {replaced("bind tap space", "bind tap nokey"), "the keys: line 1: unknown key 'nokey'"},
        {good + "ev 1 3 0 0 0 1\n", "text after the end line"},
        {std::string(Replay::kMaxBytes + 1, '#'), "the file is over"},
    };
    for (const auto& c : cases) {
        const ReplayRead read = parseReplay(c.text);
        EXPECT_FALSE(read.replay) << c.error;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error << " / wanted: " << c.error;
    }

    // The player's own keys travel with the replay.
    Replay rebound = *played.replay;
    rebound.bindings.keys[static_cast<std::size_t>(platform::Action::Tap)] = {platform::Key::K, platform::Key::Space};
    const ReplayRead again = parseReplay(replayText(rebound));
    ASSERT_TRUE(again.replay) << again.error;
    EXPECT_EQ(again.replay->bindings.text(), rebound.bindings.text());

    // Well formed but not what was played: a tap moved by a second plays another match.
    Replay changed = *played.replay;
    ASSERT_GE(changed.events.size(), 4u);
    for (std::size_t i = 2; i < 4; ++i) changed.events[i].frame += 60;
    const autoplay::ReplayOutcome back = autoplay::playReplayHeadless(changed);
    EXPECT_FALSE(back.same);
    EXPECT_NE(back.message.find("plays it differently"), std::string::npos) << back.message;
}

}  // namespace

namespace {

// Twelve matches decided one after the other: the folder keeps the last ten, each one whole.
TEST(Replay, TheLastTenMatchesAreKeptInTheDataFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("spike-replays-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    platform::setDataDir(dir);
    platform::Store::openShared(dir / platform::Store::kFileName);
    {
        auto engine = std::make_unique<platform::Engine>();
        game::install(*engine);
        for (int i = 0; i < 600 && engine->scenes().activeName() != "MainGame"; ++i) engine->frame(1.0 / 60);
        MainGameView* view = MainGameView::get();
        ASSERT_NE(view, nullptr);
        std::vector<fs::path> written;
        auto play = [&] {
            view->startGameView();
            for (int i = 0; i < 150; ++i) engine->frame(1.0 / 60);
            platform::Input::get().pointerDown(0, {640, 360});  // the tap that starts the rally
            platform::Input::get().pointerUp(0, {640, 360});
            for (int i = 0; i < 3; ++i) engine->frame(1.0 / 60);
            GameManager::Instance().addPoint(2, 0);
            view->smashWin();
            for (int i = 0; i < 120 && !view->matchDecided(); ++i) engine->frame(1.0 / 60);
            ASSERT_TRUE(view->matchDecided());
            engine->frame(1.0 / 60);
            written.push_back(ReplayRecorder::get().lastFile());
            view->initGameView();
            engine->frame(1.0 / 60);
        };
        auto kept = [] {
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(ReplayRecorder::folder())) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            return files;
        };
        // Twelve matches a few milliseconds apart, some in the same millisecond.
        for (int match = 0; match < 12; ++match) play();
        EXPECT_EQ(kept(), std::vector<fs::path>(written.begin() + 2, written.end()));
        for (const fs::path& p : kept()) EXPECT_EQ(readReplayFile(p).error, "") << p;

        // The device's clock set back a day: the next match is still the newest kept, and the
        // oldest goes.
        std::vector<fs::path> later;
        for (const fs::path& p : kept()) {
            const std::string name = p.filename().string();  // replay-<ms>-<seed>.txt
            const long long ms = std::stoll(name.substr(7, name.find('-', 7) - 7)) + 86'400'000;
            later.push_back(p.parent_path() / ("replay-" + std::to_string(ms) + name.substr(name.find('-', 7))));
            fs::rename(p, later.back());
        }
        play();
        std::vector<fs::path> expected(later.begin() + 1, later.end());
        expected.push_back(written.back());
        EXPECT_EQ(kept(), expected);
        EXPECT_EQ(fs::status(ReplayRecorder::folder()).permissions() & fs::perms::all, fs::perms::owner_all);
        game::shutdown();
    }
    platform::Store::closeShared();
    fs::remove_all(dir);
}

}  // namespace
