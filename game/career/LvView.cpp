/*
 * Fills the view with rank texts, a background and up to three opponent cards, then runs it on
 * timers. showView sets off the chain: addUrView builds the cards and, 0.5 s later, startMove
 * slides them for 0.3 s and rewrites the texts, while clickClose ends the view from its timer or a
 * tap. The slide works on the card references that addUrView stored, so addUrView has to come
 * first.
 */
#include "game/career/LvView.h"

#include <vector>

#include "game/career/MainMenuView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/resources/Translations.h"
#include "game/shell/GameManager.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

/// A league-win counter value folded onto the thirty cards: 0 and below read as 30.
int foldCard(int w) {
    // C++ keeps the sign in %, so zero and negative remainders are lifted by 30: 31 gives 1, 60
    // gives 0 and then 30, and -1 gives 29.
    int v = w % 30;
    return v <= 0 ? v + 30 : v;
}

platform::GameObject* makeCard(int ind, platform::Transform& parent, platform::Vec3 at) {
    auto prefab = ResourcesLoad::Load<platform::Prefab>(LvView::cardPath(ind));
    if (!prefab) return nullptr;  // the loader has logged the missing path
    platform::GameObject* card = prefab->instantiate(&parent);
    if (!card) return nullptr;
    platform::Transform& t = card->transform();
    // The transform is set after parenting, so the position counts from the parent, and the
    // prefab's own scale and rotation are replaced.
    t.setLocalPosition(at);
    t.setLocalScale({1, 1, 1});
    t.setLocalEulerAngles({0, 0, 0});
    return card;
}

}  // namespace

std::string LvView::cardPath(int missInd) { return platform::strCat("Prefab/Ui/lv/u", foldCard(missInd)); }

void LvView::setTexts() {
    auto& game = GameManager::Instance();
    if (m_lvTxt1) m_lvTxt1->setText(platform::strCat(Translations::localized("LEAGUE : "), game.getLeagueStr()));
    if (m_lvTxt2) m_lvTxt2->setText(platform::strCat("#", game.m_UserInfo ? game.m_UserInfo->m_leagueLvStep : 0));
    if (m_nickNameTxt) m_nickNameTxt->setText(game.getNickName());
}

void LvView::showView() {
    // An earlier opening's timers must not close or slide this one.
    cancelInvoke();
    invoke(&LvView::clickClose, 2);
    gameObject().setActive(true);
    setTexts();
    addUrView();
    const int lv = GameManager::Instance().m_UserInfo ? GameManager::Instance().m_UserInfo->m_leagueLv : 0;
    // The double remainder keeps the index in 0..6 for negative ranks too: 8 gives 1, shop_bg2,
    // and -1 gives 6, shop_bg7.
    const std::string& bg = m_images[static_cast<std::size_t>(((lv % 7) + 7) % 7)];
    if (m_bgView)
        if (auto sprite = ResourcesLoad::Load<platform::Sprite>(platform::strCat("Texture/Ui/shop/", bg)))
            m_bgView->setSprite(sprite);
}

void LvView::addUrView() {
    m_objl = nullptr;
    m_objn = nullptr;
    m_objnn = nullptr;
    if (!m_urBg) return;
    std::vector<platform::GameObject*> old;
    // The children are gathered first, so destroying them cannot shift the indices this loop
    // counts by.
    for (int i = 0; i < m_urBg->childCount(); ++i) old.push_back(&m_urBg->child(i)->gameObject());
    for (platform::GameObject* go : old) platform::destroy(go);

    auto& game = GameManager::Instance();
    const UserInfo* user = game.m_UserInfo;
    const int w = user ? user->m_missInd : 1;
    const int step = user ? user->m_leagueLvStep : 0;
    // With a counter of 5 the cards are 4 at the origin, 5 at x -2 and 6 at x -4. A counter of 1
    // asks for card 0, which folds to 30.
    m_objl = makeCard(w - 1, *m_urBg, {0, 0, 0});
    m_objn = makeCard(w, *m_urBg, {-2, 0, -4});
    // On a rank's last step the one after next belongs to the next rank: not shown.
    if (step < game.getLeagueMax() - 1) m_objnn = makeCard(w + 1, *m_urBg, {-4, 0, -8});
    invoke(&LvView::startMove, 0.5f);
}

void LvView::startMove() {
    auto slide = [](platform::GameObject* card, platform::Vec3 to) {
        if (card) platform::tween::localMove(card->transform(), to, 0.3f).setEase(platform::Ease::Linear);
    };
    // Each card moves by the same (2, 0, 4), so the next opponent lands on the origin that the
    // beaten one leaves. A card that failed to load or is gone is skipped.
    slide(m_objl.get(), {2, 0, 4});
    slide(m_objn.get(), {0, 0, 0});
    slide(m_objnn.get(), {-2, 0, -4});
    platform::Ref<LvView> self(this);
    // The wait equals the slide's length, so the texts are read again once the cards have stopped.
    // The Ref covers a view destroyed in the meantime.
    platform::tween::sequence().setTarget(gameObject()).appendInterval(0.3f).appendCallback([self] {
        if (auto* v = self.get()) v->setTexts();
    });
}

void LvView::clickClose() {
    cancelInvoke(&LvView::clickClose);  // a tap closes it early: the timed close has nothing left to do
    gameObject().setActive(false);
    const auto& game = GameManager::Instance();
    if (!game.m_UserInfo || game.m_UserInfo->m_missInd != 3) return;
    if (MainMenuView* menu = MainMenuView::get()) {
        menu->showSkip();
        return;
    }
    platform::Log::once(platform::LogLevel::Info, "LvView.noSkip", "LvView: no rating prompt yet");
}

const platform::MethodTable& LvView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("showView", &LvView::showView),
                                                 platform::method("addUrView", &LvView::addUrView),
                                                 platform::method("startMove", &LvView::startMove),
                                                 platform::method("clickClose", &LvView::clickClose),
                                             });
    return table;
}
