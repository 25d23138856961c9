// The cup entry: a paged list of the six cups where the player buys a cup's ticket or goes on with
// a cup in progress, and where a finished cup's prize or consolation flies into the coin counter.
// Cup 0 also offers a rewarded advert when its ticket is out of reach: a watched video enters it
// free.
#pragma once

#include <any>
#include <array>
#include <string>

#include "game/ads/AdLoaderView.h"
#include "game/shell/ViewBase.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

class MatchCupView;
class ScrollViewListener3;

class MatchView : public ViewBase<MatchView> {
public:
    static constexpr std::array<int, 6> m_costs = {300, 700, 1500, 4000, 10000, 20000};
    static constexpr const char* kPayable = "Texture/Ui/match/rpqn_04";
    static constexpr const char* kOutOfReach = "Texture/Ui/match/rpqn_01";

    int m_ind = 0;                                     ///< the cup of the page shown
    ScrollViewListener3* m_scrol = nullptr;            ///< the paged list of the six cup cards
    std::array<platform::GameObject*, 6> m_matchBg{};  ///< the cards, m_matchBg1 .. m_matchBg6
    platform::Image* m_buyBtn = nullptr;               ///< buy the ticket; its picture says whether it can be paid
    platform::GameObject* m_playBtn = nullptr;         ///< go on with the cup in progress
    platform::GameObject* m_adBtn = nullptr;           ///< cup 0 for a watched video
    platform::Text* m_costTxt = nullptr;               ///< the ticket price of the page
    platform::Transform* m_moneyImg = nullptr;         ///< where reward coins start their flight
    MatchCupView* m_MatchCupView = nullptr;

    /// Hides the menu and shows the page of m_ind.
    void showView();
    /// Lays out the page of cup `ind` (the paged list calls it on every page change).
    void showInd(int ind);
    /// As showView, then `val` coins fly into the counter (none for 0).
    void showViewEff(int val);
    void moveMoney(int val);
    /// Buys the page's ticket and opens the new cup.
    void clickMatch();
    /// Goes on with the page's cup in progress.
    void clickPlayMatch();
    /// Cup 0 for a rewarded advert (kind 8).
    void clickAdMatch();
    void clickBack();
    /// The arrows beside the cards: the page before or after.
    void clickPrev();
    void clickNext();

    // The rewarded-advert steps, run by this screen's own flow.
    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);

    void awake() override;
    void start() override;
    void onDestroy() override;
    /// Shown, the screen covers the court (CourtCover).
    void onEnable() override;
    void onDisable() override;
    const platform::MethodTable& methods() const override;

private:
    /// Opens the cup screen on the page's cup.
    void enterCup();
    void setShown(bool shown);
    void onAdReward(int kind);
    /// The balance changed while the page is shown (the prize landed): its button follows.
    void onBalance(std::any data);
    bool listening_ = false;
    RewardedAdFlow m_adFlow{[this](int kind) { onAdReward(kind); }};
};
