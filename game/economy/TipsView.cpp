/*
 * Opens a ball or coin panel from the fields its opener has filled in, and pays the prize when a
 * button or a finished advert takes it. The opener sets the kind and the amount first, then calls
 * showView, which picks the panel and pops it in. Both ways of collecting and the advert reward
 * pass through clickBack, whose closed mark stops a late advert from paying again. OnPause follows
 * each payment so that the new balance is stored.
 */
#include "game/economy/TipsView.h"

#include "game/resources/ResourcesLoad.h"
#include "game/shell/BallPics.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void TipsView::showView() {
    m_closed = false;
    gameObject().setActive(true);
    // Both panels go off first, since the one shown last time may be of the other kind; popIn then
    // switches on just the one needed.
    if (m_tipsBg1) m_tipsBg1->setActive(false);
    if (m_tipsBg2) m_tipsBg2->setActive(false);
    if (m_tipTp == 1) {
        WinDoScale2();
        if (m_moneyTxt) m_moneyTxt->setText(std::to_string(m_rwNum));
    } else {
        WinDoScale1();
        std::string path = BallPics::path(m_rwInd);
        if (path.empty()) platform::Log::error(platform::strCat("TipsView: no ball ", m_rwInd));
        else if (auto picture = ResourcesLoad::Load<platform::Sprite>(path); picture && m_playerImg)
            m_playerImg->setSprite(std::move(picture));
    }
    GameManager::Instance().OnPause();
}

void TipsView::popIn(platform::GameObject* panel) {
    if (!panel) return;
    panel->setActive(true);
    // Starts at a hundredth of full size, so that each opening grows afresh; OutBack overshoots
    // full size slightly before settling on it.
    panel->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    platform::tween::scale(panel->transform(), 1.0f, 0.3f).setEase(platform::Ease::OutBack);
}

void TipsView::WinDoScale1() { popIn(m_tipsBg1); }
void TipsView::WinDoScale2() { popIn(m_tipsBg2); }

void TipsView::clickGetPlayer() {
    // Must be read before clickBack, which clears the flag for the next prize.
    if (!m_ballGiven) {
        auto& game = GameManager::Instance();
        game.addBallSkin(m_rwInd);
        game.OnPause();
    }
    clickBack();
}

void TipsView::clickGetMoney() {
    // Closing comes before paying: from here on tripleReward finds m_closed set and adds nothing.
    clickBack();
    auto& game = GameManager::Instance();
    game.addCoins(m_rwNum);
    game.OnPause();
}

void TipsView::clickAdGetMoney() { m_adFlow.Start(RewardedAdFlow::kKindA); }

void TipsView::clickBack() {
    m_closed = true;
    m_ballGiven = false;
    gameObject().setActive(false);
}

void TipsView::tripleReward() {
    // The second test catches a parent screen that was switched off without clickBack, which
    // leaves m_closed false.
    if (m_closed || !gameObject().activeInHierarchy()) {
        // Collected, closed or left with its screen while the advert played: nothing more is owed.
        platform::Log::info("TipsView: the prize was already collected or left; the advert's reward pays nothing");
        return;
    }
    clickBack();
    auto& game = GameManager::Instance();
    // The advert pays the whole prize, not a supplement: 400 coins become 1200, and the plain 400
    // are not added as well.
    game.addCoins(m_rwNum * 3);
    game.OnPause();
}

void TipsView::ShowAds(int type) { m_adFlow.ShowAds(type); }
void TipsView::ShowCurrentRewardAd(int adType) { m_adFlow.ShowCurrentRewardAd(adType); }
void TipsView::GetAdStatus(bool status, const std::string& type, int adType) {
    m_adFlow.GetAdStatus(status, type, adType);
}

const platform::MethodTable& TipsView::methods() const {
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("showView", &TipsView::showView),
                                  platform::method("clickGetPlayer", &TipsView::clickGetPlayer),
                                  platform::method("clickGetMoney", &TipsView::clickGetMoney),
                                  platform::method("clickAdGetMoney", &TipsView::clickAdGetMoney),
                                  platform::method("clickBack", &TipsView::clickBack),
                                  platform::method("WinDoScale1", &TipsView::WinDoScale1),
                                  platform::method("WinDoScale2", &TipsView::WinDoScale2),
                                  platform::method("ShowAds", &TipsView::ShowAds),
                                  platform::method("ShowCurrentRewardAd", &TipsView::ShowCurrentRewardAd),
                                  platform::method("GetAdStatus", &TipsView::GetAdStatus),
                              });
    return table;
}
