/*
 * Opens in showResult(), which notes the kind of match and the prize before showView() starts the
 * animations and the countdown. The second-chance panel gives way to the result panel through
 * clickNo(), called by the player or by saveEnd() when time runs out. Leaving goes through
 * clickClose(), whose m_closed flag also tells the advert rewards that they came too late. Both
 * adverts run through m_adFlow, which reports back with the kind that was started.
 */
#include "game/economy/FailView.h"

#include "game/ads/AndroidControl.h"
#include "game/economy/MissionManager.h"
#include "game/match/MainGameView.h"
#include "game/match/MatchExits.h"
#include "game/resources/AudioManager.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace {
void useTools(const char* event) { AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", event); }
}  // namespace

void FailView::showResult(int gameMode, int coins) {
    m_gameMode = gameMode;
    m_coins = coins;
    showView();
}

void FailView::showView() {
    m_closed = false;
    if (m_bg) m_bg->setActive(true);
    if (m_bg2) m_bg2->setActive(false);
    gameObject().setActive(true);
    if (m_imgBg) m_imgBg->setActive(true);
    AudioManager::PlayEffectAudio("Mocking_Tonal_Fail_1", false, false);

    // The box starts at scale 0 because its own tween begins only at 0.2 seconds; it would
    // otherwise stand at full size while the panel behind it unfolds.
    if (m_view) m_view->setLocalScale({0, 0, 0});
    auto seq = platform::tween::sequence();
    if (m_bg) {
        // Only the height starts at 0, so the tween to 1 unfolds the panel vertically, done by 0.2
        // seconds; the box follows until 0.4.
        m_bg->transform().setLocalScale({1, 0, 1});
        seq.insert(0, platform::tween::scale(m_bg->transform(), 1.0f, 0.2f).setEase(platform::Ease::Linear));
    }
    if (m_view) seq.insert(0.2f, platform::tween::scale(*m_view, 1.0f, 0.2f).setEase(platform::Ease::OutBack));

    if (m_efBg) {
        // A ring still running from an earlier opening would fight the new one.
        platform::tween::kill(*m_efBg);
        // Ring and timer share the same duration, and the linear ease keeps the ring true to the
        // time left: half full means 5 seconds.
        m_efBg->setFillAmount(1);
        platform::tween::fillAmount(*m_efBg, 0, kSecondChanceSeconds).setEase(platform::Ease::Linear);
    }
    invoke(&FailView::saveEnd, kSecondChanceSeconds);

    if (m_coinTxt) m_coinTxt->setText(platform::strCat("+", m_coins));
    m_skinInd = GameManager::Instance().getRandSkin();
    // getRandSkin() answering 0 means there is no ball to offer, so the button is hidden.
    if (m_SkinBtn) m_SkinBtn->setActive(m_skinInd > 0);
}

// OnPause() comes last so that the save covers both the coins and the league step that
// clickClose() resets. The event name tells a lost cup match from a lost league match.
void FailView::getBtn() {
    clickClose();
    auto& game = GameManager::Instance();
    game.addCoins(m_coins);
    useTools(m_gameMode == 1 ? "杯赛失败插屏" : "联赛失败插屏");
    game.OnPause();
}

// Kind A comes back to tripleReward() through onAdReward().
void FailView::adBtn() { m_adFlow.Start(RewardedAdFlow::kKindA); }

// Any kind other than A, here B, comes back to secondChanceReward().
void FailView::clickSave() { m_adFlow.Start(RewardedAdFlow::kKindB); }

void FailView::clickNo() {
    if (m_bg) m_bg->setActive(false);
    if (m_bg2) m_bg2->setActive(true);
}

// If the player already declined, the panels are switched a second time with no further effect;
// only the backdrop still goes.
void FailView::saveEnd() {
    if (!gameObject().activeSelf()) return;
    if (m_imgBg) m_imgBg->setActive(false);
    clickNo();
}

// The flag makes leaving a one-time step for each opening. Cancelling the timer keeps this
// countdown from switching the panels of a later opening. For a cup match, the match is left
// before the cup is told of the loss; a league loss puts the league step back to 0.
void FailView::clickClose() {
    if (m_closed) return;
    m_closed = true;
    if (m_gameMode == 1) {
        cancelInvoke(&FailView::saveEnd);
        MatchExits::leaveMatch();
        MatchExits::cupResult(false);
    } else {
        GameManager::Instance().m_UserInfo->m_leagueLvStep = 0;
        cancelInvoke(&FailView::saveEnd);
        MatchExits::leaveMatch();
    }
    gameObject().setActive(false);
}

void FailView::ShowAds(int type) { m_adFlow.ShowAds(type); }
void FailView::ShowCurrentRewardAd(int adType) { m_adFlow.ShowCurrentRewardAd(adType); }
void FailView::GetAdStatus(bool status, const std::string& type, int adType) {
    m_adFlow.GetAdStatus(status, type, adType);
}

void FailView::tripleReward() {
    auto& game = GameManager::Instance();
    MissionManager::Instance().addMissionVal(2, 1);  // the video was watched to its end either way
    if (m_closed) {
        // The prize was already collected (or the screen left) while the advert played: paying
        // the tripled prize on top would pay it twice.
        platform::Log::info("FailView: the prize was already collected; the advert's reward pays nothing");
        game.OnPause();
        return;
    }
    // A prize of 50 pays 150. clickClose() then sets m_closed, so another reward arriving
    // afterwards pays nothing.
    game.addCoins(m_coins * 3);
    clickClose();
    // Kept at once: a player who quits after the advert must not lose the coins.
    game.OnPause();
}

// Hides the screen directly and not through clickClose(), which would leave the match that
// saveGame() has just continued.
void FailView::secondChanceReward() {
    MissionManager::Instance().addMissionVal(2, 1);
    if (m_closed) platform::Log::info("FailView: the match was left before the advert ended; nothing to continue");
    else if (auto* match = MainGameView::get()) match->saveGame();
    else platform::Log::error("FailView: no match to continue");
    // The pending saveEnd stays: it finds the screen hidden and does nothing.
    gameObject().setActive(false);
    // The watched video counts for the missions; keep it even if the player quits mid-match.
    GameManager::Instance().OnPause();
}

// Lets buttons and the console reach these handlers by name.
const platform::MethodTable& FailView::methods() const {
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("showView", &FailView::showView),
                                  platform::method("getBtn", &FailView::getBtn),
                                  platform::method("adBtn", &FailView::adBtn),
                                  platform::method("clickClose", &FailView::clickClose),
                                  platform::method("clickSave", &FailView::clickSave),
                                  platform::method("clickNo", &FailView::clickNo),
                                  platform::method("saveEnd", &FailView::saveEnd),
                                  platform::method("clickSkin", &FailView::clickSkin),
                                  platform::method("ShowAds", &FailView::ShowAds),
                                  platform::method("ShowCurrentRewardAd", &FailView::ShowCurrentRewardAd),
                                  platform::method("GetAdStatus", &FailView::GetAdStatus),
                              });
    return table;
}
