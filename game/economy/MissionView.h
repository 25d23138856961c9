// The mission screen: the two daily missions and the eight achievements, each row with its name,
// progress bar, "n/target", reward, a go button that leads to where progress is made and a claim
// button that opens the coin prize panel (collected once, or tripled by an advert there).
#pragma once

#include <array>
#include <string>

#include "game/ads/AdLoaderView.h"
#include "game/shell/SlideIn.h"
#include "game/shell/ViewBase.h"

namespace platform {
class GameObject;
class Slider;
class Text;
class Transform;
}  // namespace platform

class TipsView;

class MissionView : public ViewBase<MissionView> {
public:
    /// Screen indexes: the daily missions 0 and 1, achievement k at k + 2.
    static constexpr int kRows = 10;
    /// The screen's own copies of the reward tables (the mission table's values).
    static constexpr std::array<int, 2> m_dayMoneys = {200, 300};
    static constexpr std::array<int, 8> m_achMoneys = {500, 500, 1000, 3000, 5000, 7000, 10000, 30000};

    /// One mission's row: `m_day1.NameTxt` is the daily mission 1's name text, and so on to
    /// `m_ach8.GetBtn`.
    struct Row {
        platform::Text* NameTxt = nullptr;
        platform::Slider* Slider = nullptr;  ///< the progress bar
        platform::Text* ValTxt = nullptr;    ///< "n/target"
        platform::Text* MoneyTxt = nullptr;  ///< the reward
        platform::GameObject* GoBtn = nullptr;
        platform::GameObject* GetBtn = nullptr;
    };
    Row m_day1, m_day2;
    Row m_ach1, m_ach2, m_ach3, m_ach4, m_ach5, m_ach6, m_ach7, m_ach8;

    platform::Transform* m_LeftBtn1 = nullptr;  ///< the back button, slides in
    // The rows pop in one after another: eight with their own scale holders, and the last two rows
    // the same way.
    platform::Transform* m_ScaleView1 = nullptr;
    platform::Transform* m_ScaleView2 = nullptr;
    platform::Transform* m_ScaleView3 = nullptr;
    platform::Transform* m_ScaleView4 = nullptr;
    platform::Transform* m_ScaleView5 = nullptr;
    platform::Transform* m_ScaleView6 = nullptr;
    platform::Transform* m_ScaleView7 = nullptr;
    platform::Transform* m_ScaleView8 = nullptr;
    platform::Transform* m_ScaleView9 = nullptr;
    platform::Transform* m_ScaleView10 = nullptr;
    TipsView* m_TipsView = nullptr;  ///< this screen's prize panel
    /// The main menu (`showView`, `clickMatch`) and the top bar (`playEf`), reached by operation
    /// name; the scene wires them.
    platform::Component* m_MainMenuView = nullptr;
    platform::Component* m_PublicView = nullptr;

    void showView();
    void clickBack();
    void clickGo(int ind);
    void clickAd();
    void clickGet(int ind);
    void showTips(int ind);
    void reflushView();
    void playEf();
    void changeUi(bool isShow);

    /// The row of a screen index, or nullptr outside 0..9.
    Row* row(int ind);

    // The rewarded-advert steps, run by this screen's own flow.
    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);
    int currentAdType() const { return m_adFlow.currentAdType(); }
    bool isCurrentAdRequestCompleted() const { return m_adFlow.isCurrentAdRequestCompleted(); }

    const platform::MethodTable& methods() const override;

private:
    /// Kind 8, the video mission's advert: one video counted.
    void videoReward();
    RewardedAdFlow m_adFlow{[this](int) { videoReward(); }};
    SlideIn m_backSlide;
};
