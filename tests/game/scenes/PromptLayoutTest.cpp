// The menu's PLAY button and the match's tap prompt never hide a character: frame by frame through
// the menu's opening (the camera's start zoom and its settling included), and while rallies wait
// for their tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/GameEntry.h"
#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/GameFixture.h"

using platform::Vec2;
using platform::Vec3;

namespace {

/// A rectangle on the canvas, in reference pixels.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void add(Vec2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool empty() const { return x0 > x1; }
    bool overlaps(const Box& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    std::string text() const { return platform::strCat("(", int(x0), ",", int(y0), ")-(", int(x1), ",", int(y1), ")"); }
};

/// Where a character is drawn: every shown mesh under it, its unit bounds through its world pose.
Box drawnBox(const platform::Component* character) {
    Box box;
    const platform::Camera* camera = platform::Camera::main();
    if (!character || !camera) return box;
    for (const platform::MeshRenderer* m :
         character->gameObject().getComponentsInChildren<platform::MeshRenderer>(false)) {
        if (!m->visible || !m->isActiveAndEnabled()) continue;
        const bool tall = m->mesh == platform::MeshKind::Capsule || m->mesh == platform::MeshKind::Cylinder;
        const Vec3 half{0.5f * m->size.x, (tall ? 1.0f : 0.5f) * m->size.y, 0.5f * m->size.z};
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                             corner & 4 ? half.z : -half.z};
            const Vec3 on = camera->worldToCanvas(m->transform().transformPoint(local));
            box.add({on.x, on.y});
        }
    }
    return box;
}

/// Where a UI element is laid out.
Box laidOut(const platform::GameObject& element) {
    Box box;
    const platform::UiPlacement p = platform::placementOf(element.transform());
    for (Vec2 c : {p.min, p.min + Vec2{p.size.x, 0}, p.min + Vec2{0, p.size.y}, p.min + p.size})
        box.add(p.canvasPoint(c));
    return box;
}

class PromptLayoutTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Random::shared().setSeed(1);  // the same rallies in every run
        game::install(*engine_);
        for (int i = 0; i < 600 && engine_->scenes().activeName() != "MainGame"; ++i) frames(1);
        match = MainGameView::get();
        ASSERT_TRUE(match);
    }
    /// Neither character behind `element` in this frame.
    void expectClear(const platform::GameObject& element, const std::string& when) {
        const Box shown = laidOut(element);
        for (const platform::Component* c : {static_cast<platform::Component*>(match->m_PlayerView.get()),
                                             static_cast<platform::Component*>(match->m_aiView.get())}) {
            ASSERT_TRUE(c) << when;
            const Box body = drawnBox(c);
            ASSERT_FALSE(body.empty()) << when;
            EXPECT_FALSE(shown.overlaps(body)) << element.name() << " " << shown.text() << " hides "
                                               << c->gameObject().name() << " " << body.text() << " " << when;
        }
    }
    /// Frames until the rally waits for its tap; then the prompt is checked for a few frames.
    void expectPromptClear(const std::string& rally) {
        platform::GameObject* prompt = match->m_tapToStartBtn;
        ASSERT_TRUE(prompt);
        for (int i = 0; i < 600 && !prompt->activeInHierarchy(); ++i) frames(1);
        ASSERT_TRUE(prompt->activeInHierarchy()) << rally;
        for (int i = 0; i < 5; ++i) {
            expectClear(*prompt, rally + ", frame " + std::to_string(i));
            frames(1);
        }
    }
    void tap() {
        platform::Input::get().pointerDown(0, {640, 200});
        platform::Input::get().pointerUp(0, {640, 200});
        frames(2);
    }
    MainGameView* match = nullptr;
};

TEST_F(PromptLayoutTest, PlayAndTheTapPromptHideNeitherCharacter) {
    // The menu's first eight seconds: the start zoom, the settling, the pop-in of PLAY.
    platform::GameObject* play = nullptr;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        frames(1);
        if (!play) play = engine_->find("StartBtn");
        ASSERT_TRUE(play);
        if (play->activeInHierarchy()) expectClear(*play, "menu frame " + std::to_string(frame));
    }

    leaveDailyRewardForLater();
    ASSERT_TRUE(platform::UiSystem::get().press("MainMenuView.clickStartGame").ok);
    expectPromptClear("rally 1");
    // Rallies played out untouched after the first tap: the ball falls where it falls, the camera
    // follows it down, and the next rally's camera starts from there (towards its server).
    for (int rally = 2; rally <= 3; ++rally) {
        tap();
        for (int i = 0; i < 60 * 60 && !match->m_isDown; ++i) frames(1);
        ASSERT_TRUE(match->m_isDown) << "rally " << rally - 1 << " was not decided";
        expectPromptClear("rally " + std::to_string(rally) +
                          (match->m_isPlayerWon ? ", the player serving" : ", the opponent serving"));
    }
    // And one the player wins, so the camera leans to the player's side for the next.
    tap();
    match->smashWin();
    frames(60);
    ASSERT_TRUE(match->m_isPlayerWon);
    expectPromptClear("rally 4, the player serving");
}

}  // namespace
