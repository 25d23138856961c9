// The screen after a won match: the coin prize to collect or triple by advert, a ball the player
// does not own yet offered for an advert, and the way back to the menu with the league ladder or
// the cup bracket moved on.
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

class TipsView;

class WinView : public ViewBase<WinView>, public ResultScreen {
public:
    int m_coins = 0;     ///< the prize shown and paid
    int m_gameMode = 0;  ///< 0 league match, 1 cup match
    int m_skinInd = -1;  ///< the ball offered for an advert; -1 when every ball is owned
    platform::Text* m_coinTxt = nullptr;
    platform::GameObject* m_SkinBtn = nullptr;  ///< the free-ball button
    platform::Image* m_SkinImg = nullptr;       ///< the offered ball's picture on that button
    platform::GameObject* m_effBg = nullptr;    ///< effect layer shown with the screen
    platform::Transform* m_ScaleView1 = nullptr;
    platform::Transform* m_ScaleView2 = nullptr;
    platform::Transform* m_ScaleView3 = nullptr;
    platform::Transform* m_ScaleView4 = nullptr;
    platform::Transform* m_ScaleView5 = nullptr;
    TipsView* m_TipsView = nullptr;  ///< the prize panel for the free ball

    void showView();
    /// The match opens the screen: its kind of match and the coins offered, then showView.
    void showResult(int gameMode, int coins) override;
    void getBtn();
    void adBtn();
    void clickClose();
    void clickSkin();
    void playEf();

    // The rewarded-advert steps, run by this screen's own flow.
    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);
    int currentAdType() const { return m_adFlow.currentAdType(); }
    bool isCurrentAdRequestCompleted() const { return m_adFlow.isCurrentAdRequestCompleted(); }

    const platform::MethodTable& methods() const override;

private:
    /// Left since it was last opened: a late advert reward must not move the career on twice.
    bool m_closed = false;
    void onAdReward(int kind) {
        if (kind == RewardedAdFlow::kKindA) tripleReward();
        else ballReward();
    }
    /// This screen's rewarded advert: 8 the tripled prize; 9 the free ball.
    RewardedAdFlow m_adFlow{[this](int kind) { onAdReward(kind); }};
    void tripleReward();
    void ballReward();
};
