// What a rally looks like, drawn offscreen: the court, the ball in flight, the player's shirt and
// the pause button where they should be.
#include <gtest/gtest.h>

#include <string>

#include "game/GameEntry.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/prefabs/ModelKit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/GameFixture.h"

using platform::Color;
using platform::Vec3;

namespace {

class CourtPictureTest : public GameFixture {
protected:
    void TearDown() override {
        platform::Time::setTimeScale(1);
        GameFixture::TearDown();
    }
};

/// The pixel under a reference-frame point (x right, y up from the lower-left corner).
Color at(const platform::FrameImage& img, Vec3 canvas) {
    const int x = static_cast<int>(canvas.x * img.width / 1280.0f);
    const int y = static_cast<int>((720.0f - canvas.y) * img.height / 720.0f);
    return img.pixel(x, y);
}

std::string str(Color c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

TEST_F(CourtPictureTest, ARallyShowsCourtBallPlayerAndButtons) {
    game::install(*engine_);
    engine_->scenes().load("MainGame");
    frames(2);
    MainGameView* match = MainGameView::get();
    ASSERT_TRUE(match);
    frames(30);  // the menu pops PLAY in
    leaveDailyRewardForLater();
    // Started as a player starts one, so the menu is out of the way.
    ASSERT_TRUE(platform::UiSystem::get().press("MainMenuView.clickStartGame").ok);
    frames(150);
    match->onTouchEnter();
    match->TapToStart(true);
    frames(15);  // the player is in the air, the ball above it

    std::string error;
    platform::Renderer* renderer = engine_->service<platform::RenderWorld>().captureRenderer(error);
    ASSERT_TRUE(renderer) << error;
    const platform::FrameImage img = renderer->capture(*engine_);
    ASSERT_FALSE(img.empty());
    platform::Camera* camera = platform::Camera::main();
    ASSERT_TRUE(camera);

    BallView* ball = match->m_ballView.get();
    PlayerView* player = match->m_PlayerView.get();
    ASSERT_TRUE(ball && player);
    platform::Transform* shirt = player->transform().find("BodyBg/Hips/Torso/Shirt");
    ASSERT_TRUE(shirt);

    const Color wood = game::prefabs::paletteColor("courtWood");
    const Color ballPixel = at(img, camera->worldToCanvas(ball->transform().position()));
    const Color floorPixel = at(img, camera->worldToCanvas({-4, 0, -1.5f}));
    const Color shirtPixel = at(img, camera->worldToCanvas(shirt->position()));
    const Color pausePixel = at(img, {70, 720 - 60, 0});

    EXPECT_GT(ballPixel.r + ballPixel.g + ballPixel.b, 1.8f) << "the light volleyball: " << str(ballPixel);
    EXPECT_GT(floorPixel.r, floorPixel.b + 0.2f) << "wood, warm: " << str(floorPixel);
    EXPECT_NEAR(floorPixel.g / floorPixel.r, wood.g / wood.r, 0.2f) << str(floorPixel);
    EXPECT_GT(shirtPixel.b, shirtPixel.r + 0.15f) << "the first character's blue shirt: " << str(shirtPixel);
    EXPECT_GT(pausePixel.b, 0.6f) << "the sky-blue pause button: " << str(pausePixel);
    EXPECT_GT(camera->worldToCanvas(player->transform().position()).x, 640) << "the player's half is on the right";
}

}  // namespace
