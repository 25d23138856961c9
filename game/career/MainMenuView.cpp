#include "game/career/MainMenuView.h"

#include <algorithm>
#include <cmath>

#include "game/match/AiView.h"
#include "game/match/MainGameView.h"
#include "game/resources/ResourcesLoad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

namespace {

platform::Tween fadeSprite(platform::SpriteRenderer& s, float alpha, float seconds) {
    return platform::tween::to(
        s, [&s] { return s.color.a; }, [&s](float a) { s.color.a = a; }, alpha, seconds);
}

// A uniform draw in [0, 1): the shared source can answer exactly 1.
float drawBelowOne() {
    return std::min(platform::Random::shared().value(), std::nextafter(1.0f, 0.0f));
}

}  // namespace

void MainMenuView::awake() {
    ViewBase<MainMenuView>::awake();
    if (!m_this.get()) m_this = this;
}

void MainMenuView::start() { m_this = this; }

void MainMenuView::changeView() {
    m_viewInd = (m_viewInd + 1) % 2;
    const int k = static_cast<int>(std::floor(10 * drawBelowOne()));
    const int n = k + 1;
    const int alternative = k + 2 > 10 ? 1 : k + 2;
    platform::SpriteRenderer* front = m_viewInd == 1 ? m_bg2 : m_bg1;
    platform::SpriteRenderer* back = m_viewInd == 1 ? m_bg1 : m_bg2;
    int& frontInd = m_viewInd == 1 ? m_bgInd2 : m_bgInd1;
    const int backInd = m_viewInd == 1 ? m_bgInd1 : m_bgInd2;
    // The two layers never show the same picture.
    frontInd = n == backInd ? alternative : n;
    if (front) {
        if (auto sprite = ResourcesLoad::Load<platform::Sprite>("Texture/Ui/manu/bg/" + std::to_string(frontInd)))
            front->sprite = sprite;
        front->color = platform::Color{1, 1, 1, 0};
        front->gameObject().setActive(true);
        fadeSprite(*front, 1, 1);
    }
    if (back) {
        back->color = platform::Color::white();
        back->gameObject().setActive(true);
        fadeSprite(*back, 0, 1);
    }
}

void MainMenuView::showExpress(int state) {
    if (!m_expImg) return;
    platform::Transform& t = m_expImg->transform();
    m_expImg->gameObject().setActive(true);
    t.setLocalScale({0.01f, 0.01f, 0.01f});
    t.setLocalPosition({0, -2, 0});
    const int i = static_cast<int>(std::floor(4 * drawBelowOne()));
    const std::string& name = state == 1 ? m_expName1[i] : m_expName2[i];
    if (auto sprite = ResourcesLoad::Load<platform::Sprite>("Texture/Ui/manu/" + name)) m_expImg->sprite = sprite;
    platform::Ref<platform::GameObject> bubble(&m_expImg->gameObject());
    platform::tween::sequence()
        .setTarget(m_expImg->gameObject())
        .insert(0, platform::tween::localMoveY(t, 0, 0.1f).setEase(platform::Ease::OutSine))
        .insert(0, platform::tween::scale(t, 2.0f, 0.1f).setEase(platform::Ease::OutSine))
        .insert(1.5f, platform::tween::scale(t, 0.0f, 0.1f))
        .insertCallback(1.6f, [bubble] {
            if (auto* b = bubble.get()) b->setActive(false);
        });
}

void MainMenuView::showFailExpress(int state) {
    if (!m_expFailImg) return;
    AiView* ai = m_MainGameView ? m_MainGameView->m_aiView.get() : nullptr;
    if (state == 1) {
        if (!ai) return;
        m_expFailImg->transform().setPosition(ai->transform().position() + platform::Vec3{0, 2.1f, 0});
        m_expFailImg->setActive(true);
    } else {
        m_expFailImg->setActive(false);
    }
}

const platform::MethodTable& MainMenuView::methods() const {
    static const platform::MethodTable table(Component::methods(), {
        platform::method("changeView", &MainMenuView::changeView),
        platform::method("showExpress", &MainMenuView::showExpress),
        platform::method("showFailExpress", &MainMenuView::showFailExpress),
    });
    return table;
}
