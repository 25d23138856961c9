/*
 * Makes a tip from a prefab and lets it play itself out. Both show functions go through makeTip(),
 * which places and fills the new instance. start() reads m_ind and m_Content once to build the
 * tween sequence, so both have to be set before it runs. The sequence ends by destroying the
 * object.
 */
#include "game/widgets/TipsDialogView.h"

#include "game/resources/ResourcesLoad.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace {

TipsDialogView* makeTip(const char* path, const std::string& text, platform::Transform* parent, platform::Vec3 at) {
    auto prefab = ResourcesLoad::Load<platform::Prefab>(path);
    if (!prefab) return nullptr;
    platform::GameObject* made = prefab->instantiate(parent);
    if (!made) return nullptr;
    auto* tip = made->getComponent<TipsDialogView>();
    // Without the component nothing here would ever remove the instance, so it is destroyed at
    // once and the caller gets nullptr.
    if (!tip) {
        platform::Log::error(platform::strCat("TipsDialogView: ", path, " makes no tip"));
        platform::destroy(made);
        return nullptr;
    }
    made->transform().setLocalPosition(at);
    made->transform().setLocalScale({1, 1, 1});
    if (tip->m_Content) tip->m_Content->setText(text);
    return tip;
}

}  // namespace

TipsDialogView* TipsDialogView::showTips(const std::string& text, platform::Transform* parent) {
    TipsDialogView* tip = makeTip(kTips, text, parent, {200, -400, 0});
    // Picks the shrinking exit in start(); a tip from showTips1Ef() keeps the value its prefab
    // gave it.
    if (tip) tip->m_ind = 1;
    return tip;
}

TipsDialogView* TipsDialogView::showTips1Ef(const std::string& text, platform::Transform* parent) {
    return makeTip(kTip1s, text, parent, {0, -400, 0});
}

void TipsDialogView::start() {
    constexpr float kHold = 1.5f, kFade = 0.8f;
    platform::Transform& t = transform();
    auto seq = platform::tween::sequence().setTarget(gameObject());
    if (m_Content) seq.insert(kHold, platform::tween::fade(*m_Content, 0, kFade));
    // Without setRelative() the 20 is the local y to reach, so a line placed at -400 climbs 420.
    if (m_ind != 0) seq.insert(kHold, platform::tween::scale(t, 0.5f, kFade));
    else seq.insert(kHold, platform::tween::localMoveY(t, 20, kFade));
    platform::Ref<platform::GameObject> self(&gameObject());
    seq.insertCallback(kHold + kFade, [self] {
        if (auto* go = self.get()) platform::destroy(go);
    });
}
