// The advert-loading overlay and the flow each rewarding screen runs through it.
//
// AdLoaderView is the overlay: `AdView` (a dimmed full-screen layer that keeps the screen beneath
// from being pressed), with two states, `AdLoading` and `NoAdAvailable`. Both states carry a
// close control, so a network that never answers, or an advert that loaded but cannot be shown,
// never traps the player.
//
// RewardedAdFlow is what a rewarding screen holds (one per screen): its button calls
// `Start(kind)` with the screen's kind (8 or 9); the flow shows the loading state, loads a fresh
// rewarded advert with the ad manager's unit and request, shows it, and when the advert reports
// its reward it closes the overlay and calls the screen's reward with the kind, exactly once per
// request however often the advert reports it. A load failure or an advert that fails to show
// turns the overlay to its no-advert state and pays nothing; a later tap starts a new request.
// Closing the overlay while its request is still open withdraws it: the player said no, so the
// advert must not appear later over whatever screen follows, nor pay.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/sdk/ads/MobileAds.h"

class AdLoaderView : public platform::Component {
public:
    /// The first overlay made.
    static inline platform::Ref<AdLoaderView> instance;
    /// Draws above every screen, below the SDK's own full-screen advert.
    static constexpr int kSortOrder = 20000;

    platform::Ref<platform::GameObject> AdView, AdLoading, NoAdAvailable;

    /// The registered overlay; when the scene has none, one is built (kept across scenes, hidden).
    static AdLoaderView& Ensure();
    /// Builds the overlay's layout on a canvas of its own, hidden.
    static AdLoaderView* Build();

    void awake() override;

    void ShowAdIsLoading();
    void ShowNoAdAvailalbe();
    /// Hides the overlay; a request it was showing that has not paid or failed yet is withdrawn
    /// (its advert is not shown, its reward not paid).
    void CloseAdLoaderView();
    /// What closing the overlay withdraws: the request it now shows (replaces any earlier one).
    void setWithdraw(std::function<void()> withdraw) { withdraw_ = std::move(withdraw); }
    /// Quits the application (for an overlay button; the game binds none).
    void ExitFromTheGame();

    bool shown() const { return AdView && AdView->activeSelf(); }
    bool loading() const { return shown() && AdLoading && AdLoading->activeSelf(); }
    bool noAdvert() const { return shown() && NoAdAvailable && NoAdAvailable->activeSelf(); }

    const platform::MethodTable& methods() const override;

private:
    std::function<void()> withdraw_;
};

class RewardedAdFlow {
public:
    static constexpr int kKindA = 8;  ///< the screens' first kind (prize tripled, ball unlocked …)
    static constexpr int kKindB = 9;  ///< the second (second chance, free ball)
    /// The screen's reward; `kind` is the kind of the request that earned it.
    using Reward = std::function<void(int kind)>;

    explicit RewardedAdFlow(Reward reward = {});
    RewardedAdFlow(const RewardedAdFlow&) = delete;
    RewardedAdFlow& operator=(const RewardedAdFlow&) = delete;
    void setReward(Reward reward);

    /// What the screen's button does: the overlay's loading state, then ShowAds(kind).
    void Start(int kind);

    // The steps, as the screens know them.
    void ShowAds(int type);
    void AdEventWatch(const std::shared_ptr<platform::ads::RewardedAd>& ad);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);

    std::shared_ptr<platform::ads::RewardedAd> rewardedAd() const;
    int currentAdType() const;
    bool isCurrentAdRequestCompleted() const;
    /// The last status string the current request passed to GetAdStatus ("" before any).
    const std::string& lastStatus() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
