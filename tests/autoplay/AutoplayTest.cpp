// The bot's parts that can go wrong on their own: reading a skill, predicting the ball as the ball
// really flies, the jump reaching the court in the first step after a tap, and the bot starting a
// rally and playing it.
#include <gtest/gtest.h>

#include <cmath>

#include "../game/GameFixture.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/BallPredictor.h"
#include "autoplay/BotMatch.h"
#include "game/GameEntry.h"
#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using platform::Vec3;

TEST(AutoplaySkill, NamesAndNumbersGiveReactionAndSpread) {
    struct Case {
        const char* text;
        bool ok;
        float reaction, spread;
    } cases[] = {
        {"average", true, 0.2f, 0.06f}, {"0.5", true, 0.2f, 0.06f},     {"0", true, 0.35f, 0.12f},
        {"1", true, 0.05f, 0.0f},       {"perfect", true, 0.05f, 0.0f}, {"1.5", false, 0, 0},
        {"-0.1", false, 0, 0},          {"fast", false, 0, 0},          {"", false, 0, 0},
        {"0.5s", false, 0, 0},          {"nan", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto s = autoplay::parseSkill(c.text);
        ASSERT_EQ(s.has_value(), c.ok) << c.text;
        if (!s) continue;
        EXPECT_NEAR(s->reaction, c.reaction, 1e-5) << c.text;
        EXPECT_NEAR(s->spread, c.spread, 1e-5) << c.text;
    }
}

TEST(AutoplayPredictor, WallsNetAndFloorTurnThePath) {
    const autoplay::Arena arena;  // back walls at ±8, ceiling 11, net 2.8 high
    const autoplay::BallModel ball;
    struct Case {
        const char* what;
        Vec3 p, v;
        int steps;
        bool landed;
        float xMin, xMax;  // where the last point may be
    } cases[] = {
        {"off the back wall", {7, 6, 0}, {15, 0, 0}, 20, false, 0.5f, 7.4f},
        {"off the net's face", {1.5f, 1.5f, 0}, {-20, 2, 0}, 10, false, 0.68f, 4.0f},
        {"down on the floor", {3, 2, 0}, {0, -5, 0}, 200, true, 2.9f, 3.1f},
    };
    for (const Case& c : cases) {
        const autoplay::BallPath path = autoplay::predictBall(c.p, c.v, ball, arena, c.steps);
        ASSERT_FALSE(path.positions.empty()) << c.what;
        const Vec3 last = path.positions.back();
        EXPECT_EQ(path.landed, c.landed) << c.what;
        EXPECT_GE(last.x, c.xMin) << c.what;
        EXPECT_LE(last.x, c.xMax) << c.what;
        for (const Vec3& q : path.positions) {
            EXPECT_LE(q.x, arena.halfLength - ball.radius + 1e-4f) << c.what;
            EXPECT_GE(q.y, -ball.radius) << c.what;
        }
    }
}

TEST(AutoplayJump, RisesThenLandsWithinASecondAndAHalf) {
    const std::vector<float> h = autoplay::jumpHeights(40, -40, 8);
    ASSERT_FALSE(h.empty());
    const float apex = *std::max_element(h.begin(), h.end());
    EXPECT_GT(apex, 2.0f);
    EXPECT_LT(apex, 4.5f);
    EXPECT_LT(h.size(), 75u);  // lands within 1.5 s
    EXPECT_GT(h.front(), 0.0f);
}

class AutoplayCourtTest : public GameFixture {
protected:
    MainGameView* startMatch() {
        game::install(*engine_);
        for (int i = 0; i < 600 && engine_->scenes().activeName() != "MainGame"; ++i) frames(1);
        frames(5);
        MainGameView* view = MainGameView::get();
        if (!view) return nullptr;
        view->m_gameMode = 0;
        view->startGameView();
        frames(130);  // the VS intro, then the rally waits for its tap
        return view;
    }
};

// A free ball in the court's middle, high enough to fly a second without meeting anything: the
// prediction follows the body's own flight, speed fold included.
TEST_F(AutoplayCourtTest, PredictionFollowsTheRealBall) {
    MainGameView* view = startMatch();
    ASSERT_NE(view, nullptr);
    view->TapToStart(true);
    BallView* ball = view->m_ballView.get();
    ASSERT_TRUE(ball && ball->m_body);
    // Take the characters out of the way; the ball starts fast enough to fold.
    if (auto* p = view->m_PlayerView.get()) p->gameObject().setActive(false);
    if (auto* a = view->m_aiView.get()) a->gameObject().setActive(false);
    ball->transform().setPosition({5, 6, 0});
    ball->m_body->setVelocity({-31, 8, 0});
    frames(1);
    autoplay::BallModel model;
    model.radius = ball->getComponent<platform::SphereCollider>()->radius();
    model.drag = ball->m_body->drag();
    const Vec3 p0 = ball->m_body->position(), v0 = ball->m_body->velocity();
    const double t0 = engine_->clock().fixedTime;
    frames(12);
    const int steps = static_cast<int>(std::lround((engine_->clock().fixedTime - t0) / 0.02));
    ASSERT_GE(steps, 9);
    const autoplay::BallPath path = autoplay::predictBall(p0, v0, model, autoplay::Arena::court(), steps);
    ASSERT_EQ(static_cast<int>(path.positions.size()), steps + 1);
    const Vec3 want = ball->m_body->position(), got = path.positions.back();
    EXPECT_NEAR(got.x, want.x, 0.05f);
    EXPECT_NEAR(got.y, want.y, 0.05f);
}

// A press on the screen lifts the player in the first fixed step after the frame that reads it,
// never later.
TEST_F(AutoplayCourtTest, TapJumpsInTheFirstFixedStepAfterItsFrame) {
    MainGameView* view = startMatch();
    ASSERT_NE(view, nullptr);
    view->TapToStart(true);
    PlayerView* player = view->m_PlayerView.get();
    BallView* ball = view->m_ballView.get();
    ASSERT_TRUE(player && player->m_body && ball && ball->m_body);
    // The ball is kept high over the far end, moving enough for the slow-ball watch, so the rally
    // stays open for every press.
    auto step = [&] {
        ball->transform().setPosition({-6, 9.5f, 0});
        ball->m_body->setVelocity({5, 0, 0});
        frames(1);
    };
    for (int lead = 0; lead < 4; ++lead) {
        // Frames of 1/60 s run a fixed step in five of six; shift the press across them.
        step();
        SCOPED_TRACE(lead);
        for (int i = 0; i < 200 && (player->m_isJump || std::fabs(player->m_body->velocity().y) > 0.01f); ++i) step();
        ASSERT_TRUE(view->canPlay());
        ASSERT_FALSE(player->m_isJump);
        platform::Input::get().pointerDown(0, {640, 360});
        // The frame that reads the press, and frames until one has run a fixed step.
        bool stepped = false;
        for (int f = 0; f < 3 && !stepped; ++f) {
            step();
            stepped = engine_->clock().stepsThisFrame > 0;
            if (!stepped) {
                EXPECT_LE(player->m_body->velocity().y, 0.01f) << "moved without a step";
            }
        }
        platform::Input::get().pointerUp(0, {640, 360});
        ASSERT_TRUE(stepped);
        EXPECT_TRUE(player->m_isJump);
        EXPECT_GT(player->m_body->velocity().y, 20.0f);
    }
}

TEST_F(AutoplayCourtTest, BotStartsTheRallyAndPlaysIt) {
    MainGameView* view = startMatch();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(platform::Time::timeScale(), 0.0f);
    autoplay::AutoplayBot& bot = engine_->service<autoplay::AutoplayBot>();
    bot.start(autoplay::skillFor(1));
    for (int i = 0; i < 40 && platform::Time::timeScale() == 0; ++i) frames(1);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(bot.taps(), 1);
    // The serve falls over the player's head: the bot meets it (the tap that started the rally
    // may already have) and it crosses the net.
    bool crossed = false;
    for (int i = 0; i < 300 && view->canPlay() && !crossed; ++i) {
        frames(1);
        if (BallView* b = view->m_ballView.get()) crossed = b->transform().position().x < 0;
    }
    EXPECT_TRUE(crossed);
    bot.stop();
    const int taps = bot.taps();
    frames(300);
    EXPECT_EQ(bot.taps(), taps);
}

TEST(AutoplayMatch, BotFinishesLeagueMatchesCleanly) {
    for (std::uint64_t seed : {3u, 4u}) {
        autoplay::MatchSetup setup;
        setup.seed = seed;
        const autoplay::MatchOutcome out = autoplay::playBotMatch(setup);
        SCOPED_TRACE(seed);
        EXPECT_TRUE(out.ended);
        EXPECT_TRUE((out.playerPoints == 3) != (out.aiPoints == 3));
        EXPECT_GE(out.taps, out.tally.rallies);  // every rally starts with a tap
        EXPECT_GT(out.tally.playerTouches, 0);
        EXPECT_EQ(out.tally.nonFinite, 0);
        EXPECT_EQ(out.tally.belowFloor, 0);
        EXPECT_EQ(out.tally.restOutside, 0);
        EXPECT_LE(out.tally.longestRally, 40);
    }
}

}  // namespace
