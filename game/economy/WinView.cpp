#include "game/economy/WinView.h"

#include "game/ads/AndroidControl.h"
#include "game/economy/MissionManager.h"
#include "game/economy/TipsView.h"
#include "game/match/MatchExits.h"
#include "game/resources/AudioManager.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/BallPics.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
void useTools(const char* event) { AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", event); }
}  // namespace

void WinView::showResult(int gameMode, int coins) {
    m_gameMode = gameMode;
    m_coins = coins;
    showView();
}

void WinView::showView() {
    m_closed = false;
    if (m_effBg) m_effBg->setActive(true);
    gameObject().setActive(true);
    AudioManager::PlayEffectAudio("win", false, false);
    if (m_coinTxt) m_coinTxt->setText(platform::strCat("+", m_coins));
    m_skinInd = GameManager::Instance().randBallSkin();
    if (m_SkinBtn) m_SkinBtn->setActive(false);
    if (m_skinInd > 0) {
        // A ball without its own picture keeps the button's plain ball.
        auto picture = ResourcesLoad::Load<platform::Sprite>(BallPics::path(m_skinInd));
        if (m_SkinImg && picture) m_SkinImg->setSprite(std::move(picture));
        if (m_SkinBtn) m_SkinBtn->setActive(true);
    }
    playEf();
}

void WinView::playEf() {
    platform::Transform* parts[] = {m_ScaleView1, m_ScaleView2, m_ScaleView3, m_ScaleView4, m_ScaleView5};
    auto seq = platform::tween::sequence();
    for (int i = 0; i < 5; ++i) {
        if (!parts[i]) continue;
        parts[i]->setLocalScale({0, 0, 0});
        seq.insert(0.05f * static_cast<float>(i), platform::tween::scale(*parts[i], 1.0f, 0.2f));
    }
}

void WinView::getBtn() {
    clickClose();
    auto& game = GameManager::Instance();
    game.addCoins(m_coins);
    useTools(m_gameMode == 1 ? "杯赛胜利插屏" : "联赛胜利插屏");
    game.OnPause();
}

void WinView::adBtn() { m_adFlow.Start(RewardedAdFlow::kKindA); }

void WinView::clickSkin() { m_adFlow.Start(RewardedAdFlow::kKindB); }

void WinView::clickClose() {
    if (m_closed) return;
    m_closed = true;
    MatchExits::leaveMatch();
    if (m_gameMode == 1) {
        MatchExits::cupResult(true);
    } else {
        MissionManager::Instance().addMissionVal(0, 1);
        MatchExits::stepLeague();
        GameManager::Instance().m_UserInfo->m_missInd += 1;
        MatchExits::ladderMoved();
    }
    gameObject().setActive(false);
    if (m_effBg) m_effBg->setActive(false);
}

void WinView::ShowAds(int type) { m_adFlow.ShowAds(type); }
void WinView::ShowCurrentRewardAd(int adType) { m_adFlow.ShowCurrentRewardAd(adType); }
void WinView::GetAdStatus(bool status, const std::string& type, int adType) {
    m_adFlow.GetAdStatus(status, type, adType);
}

void WinView::tripleReward() {
    auto& game = GameManager::Instance();
    MissionManager::Instance().addMissionVal(2, 1);  // the video was watched to its end either way
    if (m_closed) {
        // The prize was already collected (or the screen left) while the advert played: paying
        // the tripled prize on top would pay it twice.
        platform::Log::info("WinView: the prize was already collected; the advert's reward pays nothing");
        game.OnPause();
        return;
    }
    game.addCoins(m_coins * 3);
    clickClose();
    // Kept at once: a player who quits after the advert must not lose the coins or the win.
    game.OnPause();
}

void WinView::ballReward() {
    if (m_SkinBtn) m_SkinBtn->setActive(false);
    // The ball is the player's in the frame of the reward, stored at once: a quit or a kill
    // before the panel is touched must not lose what the advert earned. The panel only shows it.
    auto& game = GameManager::Instance();
    game.addBallSkin(m_skinInd);
    game.OnPause();
    if (m_closed) return;  // the screen was left while the advert played: no panel to show
    if (m_TipsView) {
        m_TipsView->m_tipTp = 0;
        m_TipsView->m_rwInd = m_skinInd;
        m_TipsView->m_ballGiven = true;
        m_TipsView->showView();
    } else {
        platform::Log::error("WinView: no prize panel for the free ball");
    }
}

const platform::MethodTable& WinView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("showView", &WinView::showView),
                                                 platform::method("getBtn", &WinView::getBtn),
                                                 platform::method("adBtn", &WinView::adBtn),
                                                 platform::method("clickClose", &WinView::clickClose),
                                                 platform::method("clickSkin", &WinView::clickSkin),
                                                 platform::method("playEf", &WinView::playEf),
                                                 platform::method("ShowAds", &WinView::ShowAds),
                                                 platform::method("ShowCurrentRewardAd", &WinView::ShowCurrentRewardAd),
                                                 platform::method("GetAdStatus", &WinView::GetAdStatus),
                                             });
    return table;
}
