// The match's scene: the court the rules expect (tagged surfaces, limit volumes, a floor that ends
// jumps once per landing), every reference the match view reads, and a rally that gets decided.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/prefabs/MatchTuning.h"
#include "game/scenes/CourtBuild.h"
#include "game/shell/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "tests/game/GameFixture.h"

using platform::Vec3;

namespace {

class CourtTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::install(*engine_);
        engine_->scenes().load("MainGame");
        frames(2);
        match = MainGameView::get();
        ASSERT_TRUE(match);
    }
    void TearDown() override {
        platform::Time::setTimeScale(1);
        GameFixture::TearDown();
    }
    MainGameView* match = nullptr;
};

TEST_F(CourtTest, TheMatchViewFindsEverythingItUses) {
    const std::vector<std::pair<const char*, const void*>> refs = {
        {"m_ballBg", match->m_ballBg},
        {"m_playerBg", match->m_playerBg},
        {"m_aiBg", match->m_aiBg},
        {"m_effBg", match->m_effBg},
        {"m_ballInitPos", match->m_ballInitPos},
        {"m_ballInitPosForOponent", match->m_ballInitPosForOponent},
        {"m_playerInitPos", match->m_playerInitPos},
        {"m_aiInitPos", match->m_aiInitPos},
        {"m_cameraInitPos", match->m_cameraInitPos},
        {"m_rg_CameraOrbit", match->m_rg_CameraOrbit},
        {"m_vsBg", match->m_vsBg},
        {"m_vsLogoBg", match->m_vsLogoBg},
        {"m_vsLeft", match->m_vsLeft},
        {"m_vsRight", match->m_vsRight},
        {"m_vsLeftTxt", match->m_vsLeftTxt},
        {"m_vsRightTxt", match->m_vsRightTxt},
        {"m_winView", match->m_winView},
        {"m_failView", match->m_failView},
        {"m_PauseView", match->m_PauseView},
        {"m_planeWall", match->m_planeWall},
        {"m_room1", match->m_room1},
        {"m_room_cup_1", match->m_room_cup_1},
        {"m_room_cup_6", match->m_room_cup_6},
        {"m_obBg", match->m_obBg},
        {"m_ob", match->m_ob},
        {"m_efBg", match->m_efBg},
        {"m_uiObjView", match->m_uiObjView},
        {"m_playerScoTxt", match->m_playerScoTxt},
        {"m_aiScoTxt", match->m_aiScoTxt},
        {"m_gameLvTxt1", match->m_gameLvTxt1},
        {"m_gameLvTxt10", match->m_gameLvTxt10},
        {"m_leagueBg", match->m_leagueBg},
        {"m_leagueTxt1", match->m_leagueTxt1},
        {"m_leagueTxt5", match->m_leagueTxt5},
        {"m_LeftBtn1", match->m_LeftBtn1},
        {"m_tapToStartBtn", match->m_tapToStartBtn},
    };
    for (const auto& [name, ref] : refs) EXPECT_TRUE(ref) << name;

    MainMenuView* menu = MainMenuView::get();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->m_MainGameView, match);
    EXPECT_TRUE(menu->m_CameraShark && menu->m_bg1 && menu->m_bg2 && menu->m_expImg && menu->m_expFailImg &&
                menu->m_winEf);

    // Idle on the court: actors placed, intro and flash hidden, the league hall shown.
    EXPECT_TRUE(match->m_ballView.get() && match->m_PlayerView.get() && match->m_aiView.get());
    EXPECT_FALSE(match->m_vsBg->activeSelf());
    EXPECT_FALSE(match->m_efBg->gameObject().activeSelf());
    EXPECT_FALSE(match->m_uiObjView->activeSelf());
    EXPECT_TRUE(match->m_room1->activeSelf());
    EXPECT_FALSE(match->m_room_cup_1->activeSelf());
    for (const char* state : game::scenes::kAudienceStates) EXPECT_TRUE(match->m_ob->hasState(state)) << state;
}

TEST_F(CourtTest, TheAudienceCheersForTheSideThatScored) {
    // Where the two halves of the crowd are, a little way into each state.
    auto pose = [&](const char* state) {
        match->m_ob->play(state);
        match->m_ob->advance(0.15f);
        return std::pair{match->m_obBg->find("CrowdLeft")->localPosition().y,
                         match->m_obBg->find("CrowdRight")->localPosition().y};
    };
    const auto ready = pose("ready");
    const auto left = pose("playleft");    // the ball fell on the opponent's half
    const auto right = pose("playright");  // on the player's half
    EXPECT_GT(left.second, ready.second + 0.1f) << "the player's fans jump";
    EXPECT_LT(left.first, ready.first - 0.1f) << "the opponent's fans sag";
    EXPECT_GT(right.first, ready.first + 0.1f);
    EXPECT_LT(right.second, ready.second - 0.1f);
    // Settling back: still up at first, seated again half a second later.
    const auto backEarly = pose("leftback");
    EXPECT_GT(backEarly.second, ready.second + 0.05f);
    match->m_ob->advance(0.6f);
    EXPECT_NEAR(match->m_obBg->find("CrowdRight")->localPosition().y, 0, 0.01f);
    pose("rightback");
    match->m_ob->advance(0.6f);
    EXPECT_NEAR(match->m_obBg->find("CrowdLeft")->localPosition().y, 0, 0.01f);
}

TEST_F(CourtTest, StrikeSurfacesAreTaggedByWhereTheyStandFromTheBall) {
    // A ball-sized sweep from inside the court meets the surface carrying the tag whose effect sits
    // on that side of the ball: left of it "platleft", right of it "platright", above it "plattop".
    struct Case {
        Vec3 from, dir;
        const char* tag;
    } cases[] = {
        {{-3, 4, 0}, {-1, 0, 0}, "platleft"},     // the opponent's end wall
        {{3, 4, 0}, {1, 0, 0}, "platright"},      // the player's end wall
        {{-2, 4, 0}, {0, 1, 0}, "plattop"},       // the ceiling
        {{3, 1.2f, 0}, {-1, 0, 0}, "platleft"},   // the net, from the player's side
        {{-3, 1.2f, 0}, {1, 0, 0}, "platright"},  // the net, from the opponent's side
    };
    for (const Case& c : cases) {
        platform::RaycastHit hit;
        ASSERT_TRUE(platform::Physics::sphereCast(c.from, MatchTuning::kBallRadius, c.dir, hit, 30,
                                                  platform::kAllLayers, platform::QueryTriggers::Ignore));
        EXPECT_EQ(hit.gameObject()->tag(), c.tag)
            << c.from.x << "," << c.from.y << " towards " << c.dir.x << "," << c.dir.y;
    }
    // A ball over the net's top crosses it.
    platform::RaycastHit hit;
    ASSERT_TRUE(platform::Physics::sphereCast({3, MatchTuning::kNetHeight + 0.7f, 0}, MatchTuning::kBallRadius,
                                              {-1, 0, 0}, hit, 30, platform::kAllLayers,
                                              platform::QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject()->tag(), "platleft");
    EXPECT_LT(hit.point.x, -MatchTuning::kHalfLength + 0.1f) << "met the far wall, not the net";
}

TEST_F(CourtTest, LimitVolumesKeepEachCharacterOnItsHalf) {
    // Each character runs hard towards the net or away from it, pushing on as its own running
    // rule does while the flag for that direction is set; the volume it meets clears that flag, so
    // it stops on its own half, inside its end wall.
    struct Case {
        const char* name;
        bool player;
        float push;  // velocity change along x per step
        bool back;   // the volume met is the one away from the net
    } cases[] = {{"player, net", true, -1.4f, false},
                 {"player, back", true, 1.4f, true},
                 {"opponent, net", false, 1.4f, false},
                 {"opponent, back", false, -1.4f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match->initGameView();
        frames(2);
        platform::Rigidbody* body = c.player ? match->m_PlayerView->m_body : match->m_aiView->m_body;
        auto flags = [&] {
            return c.player ? std::pair{match->m_PlayerView->m_isCanMove, match->m_PlayerView->m_isCanMoveBack}
                            : std::pair{match->m_aiView->m_isCanMove, match->m_aiView->m_isCanMoveBack};
        };
        for (int i = 0; i < 150; ++i) {
            const auto [canMove, canBack] = flags();
            if (c.back ? canBack : canMove) body->addForce({c.push, 0, 0}, platform::ForceMode::VelocityChange);
            frames(1);
        }
        const float x = body->position().x;
        if (c.player) {
            EXPECT_GT(x, 0.5f);
            EXPECT_LT(x, MatchTuning::kHalfLength);
        } else {
            EXPECT_LT(x, -0.5f);
            EXPECT_GT(x, -MatchTuning::kHalfLength);
        }
        const auto [canMove, canBack] = flags();
        EXPECT_EQ(canMove, c.back) << "the net's volume clears m_isCanMove";
        EXPECT_EQ(canBack, !c.back) << "the back volume clears m_isCanMoveBack";
    }
}

TEST_F(CourtTest, AStandingCharacterTouchesTheFloorOnceNotOverAndOver) {
    // The floor ends a jump on contact: a character standing still must not keep re-touching it,
    // or a jump started in such a step would be over before it left the ground.
    frames(30);
    PlayerView* player = match->m_PlayerView.get();
    AiView* ai = match->m_aiView.get();
    player->m_isJump = true;
    ai->m_isJump = true;
    frames(120);
    EXPECT_TRUE(player->m_isJump);
    EXPECT_TRUE(ai->m_isJump);
}

TEST_F(CourtTest, ATappedRallyIsDecidedOnTheCourt) {
    match->startGameView();
    frames(150);  // the intro, then the tap prompt
    ASSERT_TRUE(match->m_isStartGame);
    match->onTouchEnter();
    match->TapToStart(true);
    frames(2);
    EXPECT_TRUE(match->m_PlayerView->m_isJump) << "the tap's jump outlives its first step";
    for (int i = 0; i < 60 * 40 && !match->m_isDown; ++i) frames(1);
    EXPECT_TRUE(match->m_isDown);
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.m_userPoint + gm.m_aiPoint, 1);
    BallView* ball = match->m_ballView.get();
    ASSERT_TRUE(ball);
    const Vec3 p = ball->transform().position();
    EXPECT_LT(std::abs(p.x), MatchTuning::kHalfLength);
    EXPECT_GT(p.y, -0.1f) << "the ball stays above the floor";
}

}  // namespace
