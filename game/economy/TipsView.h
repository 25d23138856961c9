// The prize panel: shows a ball the player has won or an amount of coins, and pays it out. The win
// screen, the missions and the spin wheel each hold their own panel. Coins can be collected once
// or tripled by a rewarded advert; a ball is simply taken.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

class TipsView : public platform::Component {
public:
    int m_tipTp = 0;   ///< 0 ball prize, 1 coin prize
    int m_rwInd = 0;   ///< the ball of a ball prize
    int m_rwNum = 0;   ///< the coins of a coin prize
    platform::GameObject* m_tipsBg1 = nullptr;  ///< the ball panel
    platform::Image* m_playerImg = nullptr;     ///< the ball's picture on it
    platform::GameObject* m_tipsBg2 = nullptr;  ///< the coin panel
    platform::Text* m_moneyTxt = nullptr;

    // Rewarded advert of this panel.
    int currentAdType = 0;
    bool isCurrentAdRequestCompleted = false;

    /// The picture of a ball in the shop and on the wheel ("Texture/Ui/shop/item/volley_s" …).
    static std::string ballPicture(int ind);

    void showView();
    void clickGetPlayer();
    void clickGetMoney();
    void clickAdGetMoney();
    void clickBack();
    void WinDoScale1();
    void WinDoScale2();

    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    /// The advert reports its reward; only the first report of a request pays.
    void rewardEarned(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);

    const platform::MethodTable& methods() const override;

private:
    void popIn(platform::GameObject* panel);
};
