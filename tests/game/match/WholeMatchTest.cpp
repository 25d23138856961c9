// A whole league match in the game's own scene: the court, characters and ball the game builds,
// driven only by presses on the screen as a player would tap.
#include <gtest/gtest.h>

#include <cmath>

#include "../GameFixture.h"
#include "game/GameEntry.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/shell/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace {

class WholeMatchTest : public GameFixture {};

bool finite(platform::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(WholeMatchTest, TappingPlayerFinishesALeagueMatchAtThreePoints) {
    game::install(*engine_);
    for (int i = 0; i < 600 && engine_->scenes().activeName() != "MainGame"; ++i) frames(1);
    ASSERT_EQ(engine_->scenes().activeName(), "MainGame");
    frames(5);
    MainGameView* view = MainGameView::get();
    ASSERT_NE(view, nullptr);
    view->m_gameMode = 0;
    GameManager::Instance().m_gameMode = 0;
    view->startGameView();

    platform::Input& input = platform::Input::get();
    GameManager& gm = GameManager::Instance();
    int frame = 0;
    for (; frame < 60 * 600 && !(view->m_isEnd && (gm.m_userPoint >= 3 || gm.m_aiPoint >= 3)); ++frame) {
        // A press every 0.4 s at the middle of the screen, over the court's touch area.
        if (frame % 24 == 0) input.pointerDown(0, {640, 360});
        if (frame % 24 == 2) input.pointerUp(0, {640, 360});
        frames(1);
        if (BallView* ball = view->m_ballView.get()) {
            ASSERT_TRUE(finite(ball->transform().position())) << "frame " << frame;
            ASSERT_GT(ball->transform().position().y, -1.0f) << "frame " << frame;
        }
    }
    RecordProperty("frames", frame);
    EXPECT_TRUE(view->m_isEnd);
    EXPECT_TRUE((gm.m_userPoint == 3) != (gm.m_aiPoint == 3)) << gm.m_userPoint << " : " << gm.m_aiPoint;
    EXPECT_LE(std::max(gm.m_userPoint, gm.m_aiPoint), 3);
}

}  // namespace
