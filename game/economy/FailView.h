// The screen after a lost match. For its first 10 seconds it offers a second chance (watch an
// advert and the match goes on with the opponent's winning point taken back); then, or at once on
// decline, its result panel offers the consolation prize, collected or tripled by advert.
#pragma once

#include <string>

#include "game/ads/AdLoaderView.h"
#include "game/match/ResultScreen.h"
#include "game/shell/ViewBase.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

class FailView : public ViewBase<FailView>, public ResultScreen {
public:
    static constexpr float kSecondChanceSeconds = 10.0f;

    int m_coins = 0;     ///< the prize shown and paid
    int m_gameMode = 0;  ///< 0 league match, 1 cup match
    int m_skinInd = 0;   ///< a ball the player does not own, 0 when none is left
    platform::Text* m_coinTxt = nullptr;
    platform::GameObject* m_SkinBtn = nullptr;
    platform::GameObject* m_bg = nullptr;     ///< the second-chance panel
    platform::Image* m_efBg = nullptr;        ///< its countdown ring
    platform::GameObject* m_bg2 = nullptr;    ///< the result panel
    platform::GameObject* m_imgBg = nullptr;  ///< backdrop
    platform::Transform* m_view = nullptr;    ///< the box that pops in

    void showView();
    /// The match opens the screen: its kind of match and the coins offered, then showView.
    void showResult(int gameMode, int coins) override;
    void getBtn();
    void adBtn();
    void clickClose();
    void clickSave();
    void clickNo();
    void saveEnd();
    void clickSkin() {}

    // The rewarded-advert steps, run by this screen's own flow.
    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);
    int currentAdType() const { return m_adFlow.currentAdType(); }
    bool isCurrentAdRequestCompleted() const { return m_adFlow.isCurrentAdRequestCompleted(); }

    const platform::MethodTable& methods() const override;

private:
    /// Left since it was last opened: a late advert reward must not leave the match twice or
    /// continue a match that was already left.
    bool m_closed = false;
    void onAdReward(int kind) {
        if (kind == RewardedAdFlow::kKindA) tripleReward();
        else secondChanceReward();
    }
    /// This screen's rewarded advert: 8 the tripled prize; 9 the second chance.
    RewardedAdFlow m_adFlow{[this](int kind) { onAdReward(kind); }};
    void tripleReward();
    void secondChanceReward();
};
