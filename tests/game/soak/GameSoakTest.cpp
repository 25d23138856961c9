// The game as a player meets it, for a long time: a process killed outright at any moment while it
// saves, collects a match result or is paid an advert's reward, and started again on the same data
// folder, must find the record it last saved or the one it was saving, whole; and two hundred
// matches in one run must not make the process grow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "autoplay/AutoplayBot.h"
#include "game/GameEntry.h"
#include "game/match/MainGameView.h"
#include "game/services/SaveDataManager.h"
#include "game/shell/GameManager.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

/// What the child is doing, read by the parent at the moment it kills.
enum Phase : int { Starting, Saving, MatchPlay, MatchResult, AdvertReward, kPhases };
const char* kPhaseNames[kPhases] = {"while starting", "while saving", "in match play", "collecting a result",
                                    "during an advert's reward"};

/// A stored record the child saw reach the store: its sequence number (the record's unused
/// `m_hightSrc`, raised every frame, so each save carries the frame it was made in) and coins.
struct Ack {
    int seq = 0;
    long long coins = 0;
    std::uint64_t hash = 0;
};

std::uint64_t hashOf(const std::string& text) { return std::hash<std::string>{}(text); }

bool press(const char* handler) { return platform::UiSystem::get().press(handler).ok; }

/// Starts a league match from the menu's start button as a player would, first closing whatever
/// the last result left over it (the rank-up banner, the trophy view, the rating prompt, a prize).
bool startFromMenu(const std::function<void(int)>& frames) {
    // The level card closes itself after two seconds; the day's reward is left for later.
    static const char* kClosers[] = {"MainMenuView.clickUpGrade", "CupView.clickClose",      "SkipView.clickClose",
                                     "TipsView.clickGetMoney",    "TipsView.clickGetPlayer", "DailyReward.clickBack"};
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (press("MainMenuView.clickStartGame")) {
            frames(5);
            // A prompt popping in over the button takes the press instead: then try again.
            if (!platform::UiSystem::get().viewShown("MainMenuView")) return true;
            continue;
        }
        for (const char* closer : kClosers)
            if (press(closer)) break;  // one press a frame: a second would land in the same frame
        frames(40);
    }
    return false;
}

/// The result screen of a decided match, once it is up, collected plainly or tripled by a rewarded
/// advert (a loss declines its second chance first). False when no result screen came.
bool collect(bool advert, const std::function<void(int)>& frames) {
    auto& ui = platform::UiSystem::get();
    for (int i = 0; i < 600 && !ui.viewShown("WinView") && !ui.viewShown("FailView"); ++i) frames(1);
    const bool won = ui.viewShown("WinView");
    if (!won && !ui.viewShown("FailView")) return false;
    frames(20);  // the screen's parts pop in
    if (!won) {
        press("FailView.clickNo");
        frames(10);
    }
    press(won ? (advert ? "WinView.adBtn" : "WinView.getBtn") : (advert ? "FailView.adBtn" : "FailView.getBtn"));
    frames(advert ? 420 : 10);  // an advert plays for five seconds before it pays
    return true;
}

/// One game, started on `dir` as a launch would: the record is read, the menu comes up, and then
/// rounds of saves, forced match results collected or tripled by an advert, and now and then a
/// match the bot plays out, until it is killed. Every save that reached the store is reported.
[[noreturn]] void playUntilKilled(const fs::path& dir, int reportFd, volatile int* phase, std::uint64_t seed) {
    *phase = Starting;
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    platform::setDataDir(dir);
    platform::Store::openShared(dir / platform::Store::kFileName);
    platform::Random::shared().setSeed(seed);
    auto engine = std::make_unique<platform::Engine>();
    game::install(*engine);
    platform::Store& store = platform::Store::shared();
    std::string last = store.getString("SaveData");
    GameManager* gm = nullptr;
    auto frame = [&] {
        if (gm && gm->m_UserInfo) gm->m_UserInfo->m_hightSrc += 1;
        engine->frame(kFrame);
        const std::string now = store.getString("SaveData");
        if (now == last) return;
        last = now;
        SaveDataManager::Data record;
        SaveDataManager::readRecord(now, record);
        const Ack ack{record.UserData.m_hightSrc, static_cast<long long>(record.UserData.m_coins), hashOf(now)};
        if (::write(reportFd, &ack, sizeof ack) != sizeof ack) ::_exit(5);
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) frame();
    };
    for (int i = 0; i < 600 && engine->scenes().activeName() != "MainGame"; ++i) frames(1);
    frames(5);
    gm = &GameManager::Instance();
    MainGameView* view = MainGameView::get();
    if (!view) ::_exit(3);
    std::mt19937 rng(static_cast<unsigned>(seed));
    for (;;) {
        const unsigned pick = rng() % 10;
        if (pick < 4) {
            *phase = Saving;
            for (int i = 0; i < 60; ++i) {
                gm->addCoins(1);
                gm->m_UserInfo->m_hightSrc += 1;
                gm->OnPause();
                frame();
            }
            continue;
        }
        *phase = MatchPlay;
        if (!startFromMenu(frames)) ::_exit(4);
        if (pick == 9) {
            // Now and then a whole match, the bot on the player's side.
            auto& bot = engine->service<autoplay::AutoplayBot>();
            bot.start(autoplay::skillFor(1.0f));
            for (int i = 0; i < 60 * 300 && !(view->m_isEnd && (gm->m_userPoint >= 3 || gm->m_aiPoint >= 3)); ++i)
                frame();
            bot.stop();
        } else {
            frames(150);                                        // the VS intro
            platform::Input::get().pointerDown(0, {640, 360});  // the tap that starts the rally
            platform::Input::get().pointerUp(0, {640, 360});
            frames(3);
            gm->addPoint(2, 0);
            view->smashWin();
            for (int i = 0; i < 600 && !view->m_isEnd; ++i) frame();
        }
        const bool advert = rng() % 2 == 0;
        *phase = advert ? AdvertReward : MatchResult;
        if (!collect(advert, frames)) {
            std::fprintf(stderr, "no result screen after %s: points %d : %d, decided %d\n",
                         pick == 9 ? "a bot match" : "a forced result", gm->m_userPoint, gm->m_aiPoint, view->m_isEnd);
            ::_exit(6);
        }
        frames(30);
    }
}

/// What a fresh start finds: false with `why` when the record is torn, unreadable or older than
/// the last one reported stored.
bool startFinds(const fs::path& dir, const Ack& acked, Ack& found, std::string& why) {
    platform::Store store(dir / platform::Store::kFileName);
    if (!store.movedAside().empty()) {
        why = "the store was found damaged";
        return false;
    }
    const platform::StoreRow row = store.row("SaveData");
    if (store.has("SaveData.bak")) {
        why = "the record was copied aside as damaged";
        return false;
    }
    if (!row.present) {
        found = {};
        if (acked.seq == 0) return true;
        why = "the record is gone";
        return false;
    }
    SaveDataManager::Data record;
    const SaveDataManager::ReadOutcome read = SaveDataManager::readRecord(row.text, record);
    if (!row.readable || !read.ok || !read.problems.empty()) {
        why = "the record does not read whole: " + (read.ok ? read.problems.front() : read.error);
        return false;
    }
    found = {record.UserData.m_hightSrc, static_cast<long long>(record.UserData.m_coins), hashOf(row.text)};
    if (found.seq < acked.seq || found.coins < acked.coins) {
        why = platform::strCat("a saved record was lost: found #", found.seq, " with ", found.coins, " coins, ",
                               "last stored #", acked.seq, " with ", acked.coins);
        return false;
    }
    if (found.seq == acked.seq && found.hash != acked.hash) {
        why = platform::strCat("record #", found.seq, " is not the one stored");
        return false;
    }
    return true;
}

struct TempDir {
    fs::path path;
    explicit TempDir(const char* tag) {
        path = fs::temp_directory_path() / platform::strCat("spike-soak-", tag, "-", ::getpid());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

/// Starts the game once in this process, so the children it forks find every resource drawn.
void warmUp(const fs::path& dir) {
    platform::setDataDir(dir);
    platform::Store::openShared(dir / platform::Store::kFileName);
    {
        platform::Engine engine;
        game::install(engine);
        for (int i = 0; i < 600 && engine.scenes().activeName() != "MainGame"; ++i) engine.frame(kFrame);
        for (int i = 0; i < 5; ++i) engine.frame(kFrame);
        game::shutdown();
    }
    platform::Store::closeShared();
}

}  // namespace

TEST(GameSoak, AThousandKillsDuringSavesResultsAndRewardsNeverTearOrLoseTheRecord) {
    TempDir warm("warm");
    warmUp(warm.path);
    // Four games at once, each on its own data folder, each killed at its own random moments.
    constexpr int kLanes = 4;
    std::vector<std::unique_ptr<TempDir>> dirs;
    for (int i = 0; i < kLanes; ++i) dirs.push_back(std::make_unique<TempDir>(platform::strCat("kills", i).c_str()));
    auto* phases = static_cast<volatile int*>(
        ::mmap(nullptr, kLanes * sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(phases, MAP_FAILED);
    // SPIKE_SOAK_KILLS runs fewer (or more) rounds, for a quick look.
    const int kKills = std::getenv("SPIKE_SOAK_KILLS") ? std::atoi(std::getenv("SPIKE_SOAK_KILLS")) : 1000;
    std::mt19937 rng(20261224);
    std::array<int, kPhases> killsIn{};
    int saves = 0, newerFound = 0, kills = 0, started = 0;
    long long coins = 0;

    struct Lane {
        pid_t pid = 0;
        int fd = -1;
        Ack acked;
        bool scheduled = false;
        std::chrono::steady_clock::time_point killAt;
    };
    std::array<Lane, kLanes> lanes{};
    using Clock = std::chrono::steady_clock;
    auto drain = [&](Lane& lane) {
        Ack ack;
        while (::read(lane.fd, &ack, sizeof ack) == sizeof ack) {
            lane.acked = ack;
            ++saves;
        }
    };
    while (kills < kKills || std::any_of(lanes.begin(), lanes.end(), [](const Lane& l) { return l.pid != 0; })) {
        for (int i = 0; i < kLanes; ++i) {
            Lane& lane = lanes[static_cast<std::size_t>(i)];
            volatile int& phase = phases[i];
            if (lane.pid == 0) {
                if (started >= kKills) continue;
                int fds[2];
                ASSERT_EQ(::pipe(fds), 0);
                phase = Starting;
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    ::close(fds[0]);
                    playUntilKilled(dirs[static_cast<std::size_t>(i)]->path, fds[1], &phase,
                                    1000 + static_cast<std::uint64_t>(started));
                }
                ::close(fds[1]);
                ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
                lane.pid = pid;
                lane.fd = fds[0];
                lane.scheduled = false;
                ++started;
                continue;
            }
            drain(lane);
            int status = 0;
            if (::waitpid(lane.pid, &status, WNOHANG) == lane.pid)
                FAIL() << "lane " << i << ": the game ended by itself, status " << status;
            if (!lane.scheduled) {
                // Past the start, then a random moment in what the game does there.
                if (phase == Starting) continue;
                lane.killAt = Clock::now() + std::chrono::microseconds(rng() % 1000000);
                lane.scheduled = true;
                continue;
            }
            if (Clock::now() < lane.killAt) continue;
            ++killsIn[static_cast<std::size_t>(phase)];
            ::kill(lane.pid, SIGKILL);
            ::waitpid(lane.pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "lane " << i << ": exit " << WEXITSTATUS(status);
            ::fcntl(lane.fd, F_SETFL, 0);
            drain(lane);
            ::close(lane.fd);
            lane.pid = 0;
            ++kills;
            // What the next start of this folder finds.
            Ack found;
            std::string why;
            ASSERT_TRUE(startFinds(dirs[static_cast<std::size_t>(i)]->path, lane.acked, found, why))
                << "kill " << kills << " (lane " << i << "): " << why;
            if (found.seq > lane.acked.seq) ++newerFound;  // killed after the store took it, before it was reported
            lane.acked = found;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (const Lane& lane : lanes) coins += lane.acked.coins;
    std::string where;
    for (int p = 0; p < kPhases; ++p)
        where += platform::strCat(p ? ", " : "", killsIn[static_cast<std::size_t>(p)], " ", kPhaseNames[p]);
    std::printf(
        "%d kills (%s); %d saves seen stored, %d records found newer than the last seen; "
        "%lld coins kept over %d folders; never torn, never lost\n",
        kills, where.c_str(), saves, newerFound, coins, kLanes);
    EXPECT_GT(killsIn[Saving], kKills / 10);
    EXPECT_GT(killsIn[MatchResult] + killsIn[AdvertReward], kKills / 10);
    EXPECT_GT(coins, 1000) << "the soak earned and kept coins";
    ::munmap(const_cast<int*>(phases), kLanes * sizeof(int));
}

namespace {
/// The process's resident memory, in kilobytes.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
}  // namespace

TEST(GameSoak, TwoHundredMatchesInOneRunKeepMemoryFlat) {
    TempDir dir("matches");
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    platform::setDataDir(dir.path);
    platform::Store::openShared(dir.path / platform::Store::kFileName);
    platform::Random::shared().setSeed(7);
    long afterWarmUp = 0, atEnd = 0;
    int won = 0, played = 0;
    {
        platform::Engine engine;
        game::install(engine);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.frame(kFrame);
        };
        for (int i = 0; i < 600 && engine.scenes().activeName() != "MainGame"; ++i) frames(1);
        frames(5);
        GameManager& gm = GameManager::Instance();
        MainGameView* view = MainGameView::get();
        ASSERT_NE(view, nullptr);
        // Every picture, sound and model the ladder can bring made once now: the caches fill as new
        // opponents and backdrops come up, which is not growth a long run should show.
        for (const platform::Resources::Entry& e : platform::Resources::catalogue()) {
            if (e.kind == platform::ResourceKind::Sprite) platform::Resources::load<platform::Sprite>(e.path);
            if (e.kind == platform::ResourceKind::AudioClip) platform::Resources::load<platform::AudioClip>(e.path);
            if (e.kind == platform::ResourceKind::Prefab && e.path.rfind("Prefab/Game/", 0) == 0)
                if (auto prefab = platform::Resources::load<platform::Prefab>(e.path))
                    platform::destroy(prefab->instantiate());
        }
        frames(2);
        auto& bot = engine.service<autoplay::AutoplayBot>();
        bot.setSeed(11);
        for (int match = 0; match < 200; ++match) {
            // From the menu's own start button, as a player starts a league match.
            ASSERT_TRUE(startFromMenu(frames)) << "match " << match;
            bot.start(autoplay::skillFor(0.6f));
            int guard = 0;
            while (!(view->m_isEnd && (gm.m_userPoint >= 3 || gm.m_aiPoint >= 3)) && ++guard < 60 * 600) frames(1);
            bot.stop();
            ASSERT_LT(guard, 60 * 600) << "match " << match << " did not end";
            ++played;
            if (gm.m_userPoint >= 3) ++won;
            ASSERT_TRUE(collect(match % 4 == 3, frames)) << "match " << match << ": no result screen";
            frames(120);
            if (match == 19) afterWarmUp = residentKb();
        }
        atEnd = residentKb();
        game::shutdown();
    }
    platform::Store::closeShared();
    std::printf("200 matches (%d won): resident memory %ld kB after 20, %ld kB after 200 (%+ld kB)\n", won, afterWarmUp,
                atEnd, atEnd - afterWarmUp);
    EXPECT_EQ(played, 200);
    // A leak of a few kilobytes a match would show as a megabyte here.
    EXPECT_LT(atEnd - afterWarmUp, 1024) << "memory grew by " << (atEnd - afterWarmUp) << " kB over 180 matches";
}
