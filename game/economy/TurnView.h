// The lucky wheel: six slots, three fixed coin prizes and three that offer a ball the player does
// not own yet (or more coins when every ball is owned). A spin picks the slot by fixed odds before
// the wheel turns, turns the wheel to it and opens the prize panel. The free spin is offered once
// per start of the game; after it every spin costs one rewarded advert. The class also owns the
// ball picture table the shop and the prize panels use.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/ads/AdLoaderView.h"
#include "game/shell/SlideIn.h"
#include "game/shell/ViewBase.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

class TipsView;

class TurnView : public ViewBase<TurnView> {
public:
    static constexpr int kSlots = 6;
    /// Degrees of the wheel per slot: slot k sits at k x 60 degrees on the wheel.
    static constexpr float kSlotDegrees = 60;
    /// The coins of slots 0, 1 and 2, and of slots 3, 4 and 5 when no ball is left to offer.
    static constexpr std::array<int, kSlots> kSlotCoins = {200, 400, 800, 1000, 1200, 1500};
    std::array<int, kSlots> m_itemtps{};   ///< each slot's kind: 0 coins, 1 ball
    std::array<int, kSlots> m_itemvals{};  ///< each slot's coins, or its ball
    /// Whether the free spin is offered: the scene's value at each start of the game, false after
    /// any spin; never stored.
    bool m_spinFree = false;
    // The prize of the running spin, as the prize panel takes it: m_rwTp 0 the ball m_rwInd, 1 the
    // coins m_rwNum.
    int m_rwTp = 1;
    int m_rwInd = 0;
    int m_rwNum = 0;

    platform::Transform* m_turn = nullptr;    ///< the wheel that turns
    platform::GameObject* m_endEf = nullptr;  ///< the highlight that flashes when it stops
    /// One slot's display: `m_item1.Txt` is slot 0's text, and so on to `m_item6.BallImg`.
    struct Slot {
        platform::Text* Txt = nullptr;
        platform::Image* Img = nullptr;      ///< the coin icon
        platform::Image* BallImg = nullptr;  ///< the ball's picture
    };
    Slot m_item1, m_item2, m_item3, m_item4, m_item5, m_item6;
    platform::GameObject* m_spinBtn = nullptr;    ///< the free spin
    platform::GameObject* m_spinAdBtn = nullptr;  ///< the spin for an advert
    TipsView* m_TipsView = nullptr;               ///< this screen's prize panel
    platform::Transform* m_LeftBtn1 = nullptr;
    platform::Transform* m_RightBtn1 = nullptr;
    platform::Transform* m_RightBtn2 = nullptr;
    platform::Transform* m_ScaleView1 = nullptr;
    /// The main menu (`showView`) and the top bar (`playEf`), reached by operation name; the scene
    /// wires them.
    platform::Component* m_MainMenuView = nullptr;
    platform::Component* m_PublicView = nullptr;

    /// The picture of ball `ind`; empty outside the table.
    static std::string ballPicture(int ind);
    /// The slot a roll of 0..100 lands on: 0–29 and 100 slot 0, 30–54 slot 1, 55–69 slot 2,
    /// 70–79 slot 3, 80–89 slot 4, 90–99 slot 5.
    static int slotForRoll(int roll);

    void showView();
    void clickSpin();
    void clickAdSpin();
    void clickBack();
    void randRw();
    void startSpin();
    void endEf();
    void endSpin();
    void playEf();
    /// Steps 1 and 2 of a spin: rolls the engine's random value, fixes the prize of the slot it
    /// lands on and answers the slot.
    int drawPrize();

    Slot* slot(int ind);
    /// A spin is turning the wheel.
    bool spinning() const { return m_spin.isActive(); }

    // The rewarded-advert steps, run by this screen's own flow.
    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);
    int currentAdType() const { return m_adFlow.currentAdType(); }
    bool isCurrentAdRequestCompleted() const { return m_adFlow.isCurrentAdRequestCompleted(); }

    const platform::MethodTable& methods() const override;

private:
    /// Kind 8, the spin for an advert: one video counted, then the spin.
    void adReward();
    RewardedAdFlow m_adFlow{[this](int) { adReward(); }};
    platform::Sequence m_spin;
    SlideIn m_slides[3];
};
