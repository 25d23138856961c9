// The prize panel: shows a ball the player has won or an amount of coins, and pays it out. The win
// screen, the missions and the spin wheel each hold their own panel. Coins can be collected once
// or tripled by a rewarded advert; a ball is simply taken.
#pragma once

#include <string>

#include "game/ads/AdLoaderView.h"
#include "platform/core/Component.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

class TipsView : public platform::Component {
public:
    int m_tipTp = 0;  ///< 0 ball prize, 1 coin prize
    int m_rwInd = 0;  ///< the ball of a ball prize
    int m_rwNum = 0;  ///< the coins of a coin prize
    /// The ball prize was already given by the screen that opened the panel (an advert's ball is
    /// the player's in the frame of the reward): taking it only closes the panel. Cleared when
    /// the panel closes.
    bool m_ballGiven = false;
    platform::GameObject* m_tipsBg1 = nullptr;  ///< the ball panel
    platform::Image* m_playerImg = nullptr;     ///< the ball's picture on it
    platform::GameObject* m_tipsBg2 = nullptr;  ///< the coin panel
    platform::Text* m_moneyTxt = nullptr;

    void showView();
    void clickGetPlayer();
    void clickGetMoney();
    void clickAdGetMoney();
    void clickBack();
    void WinDoScale1();
    void WinDoScale2();

    // The rewarded-advert steps, run by this screen's own flow.
    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);
    int currentAdType() const { return m_adFlow.currentAdType(); }
    bool isCurrentAdRequestCompleted() const { return m_adFlow.isCurrentAdRequestCompleted(); }

    const platform::MethodTable& methods() const override;

private:
    /// Not open for a prize: collected, taken, closed, or never shown. A late advert reward must
    /// not pay a prize already paid.
    bool m_closed = true;
    void onAdReward(int) { tripleReward(); }
    void tripleReward();
    /// This screen's rewarded advert: 8 the tripled prize; 9 unused.
    RewardedAdFlow m_adFlow{[this](int kind) { onAdReward(kind); }};
    void popIn(platform::GameObject* panel);
};
