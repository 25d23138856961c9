/*
 * Draws ten mission rows from MissionManager's counts and turns their buttons into actions. One
 * screen index runs through it all: 0 and 1 are the daily missions, and from 2 on the achievement
 * number is the index less MissionManager::kDays. A go button leads back to the menu or starts the
 * advert; a claim button ends in showTips, which marks the claim in the save record, redraws the
 * rows and opens the prize panel with the amount. MissionManager must have loaded its record
 * before the rows are drawn.
 */
#include "game/economy/MissionView.h"

#include "game/ads/AndroidControl.h"
#include "game/economy/MissionManager.h"
#include "game/economy/ScreenLinks.h"
#include "game/economy/TipsView.h"
#include "game/resources/Translations.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

void report(const std::string& event) { AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", event); }

void setShown(platform::GameObject* go, bool shown) {
    if (go) go->setActive(shown);
}

}  // namespace

MissionView::Row* MissionView::row(int ind) {
    // The order of this table ties a screen index to its row: swapping two entries would draw one
    // mission's progress in another's place.
    Row* rows[kRows] = {&m_day1, &m_day2, &m_ach1, &m_ach2, &m_ach3, &m_ach4, &m_ach5, &m_ach6, &m_ach7, &m_ach8};
    return ind >= 0 && ind < kRows ? rows[ind] : nullptr;
}

void MissionView::showView() {
    gameObject().setActive(true);
    reflushView();
    playEf();
}

void MissionView::playEf() {
    ScreenLinks::call(m_PublicView, "PublicView", "playEf");
    m_backSlide.play(m_LeftBtn1, -200, 0.6f, platform::Ease::OutSine);
    platform::Transform* parts[] = {m_ScaleView1, m_ScaleView2, m_ScaleView3, m_ScaleView4, m_ScaleView5,
                                    m_ScaleView6, m_ScaleView7, m_ScaleView8, m_ScaleView9, m_ScaleView10};
    auto seq = platform::tween::sequence().setTarget(gameObject());
    // Rows start 0.05 s apart and grow for 0.2 s, so the tenth starts at 0.45 s and ends at 0.65
    // s.
    float at = 0;
    for (platform::Transform* part : parts) {
        if (part) {
            // A replay mid-way starts the pop-in afresh rather than from a half-grown row.
            platform::tween::kill(part->gameObject());
            part->setLocalScale({0, 0, 0});
            seq.insert(at, platform::tween::scale(*part, 1.0f, 0.2f));
        }
        // Advanced for a missing row too, so the other rows keep their place in time.
        at += 0.05f;
    }
}

void MissionView::reflushView() {
    const MissionManager& missions = MissionManager::Instance();
    for (int ind = 0; ind < kRows; ++ind) {
        const bool daily = ind < MissionManager::kDays;
        // Index 5 gives k = 3: the achievement with target 5 and reward 3000.
        const int k = daily ? ind : ind - MissionManager::kDays;
        const int val = daily ? missions.getDayMissionDeVal(k) : missions.getAchMissionDeVal(k);
        const int max = daily ? missions.getDayMissionDeMaxVal(k) : missions.getAchMissionDeMaxVal(k);
        const bool claimed = (daily ? missions.getDayMissionTp(k) : missions.getAchMissionTp(k)) == 1;
        const Row& r = *row(ind);
        // 2 of 3 fills the bar to about 0.67; the test keeps a target of 0 from dividing by zero.
        if (r.Slider) r.Slider->setValue(max > 0 ? static_cast<float>(val) / static_cast<float>(max) : 0.0f);
        // The two conditions exclude each other, and a claimed mission shows neither button.
        setShown(r.GetBtn, !claimed && val >= max);
        setShown(r.GoBtn, !claimed && val < max);
        if (r.NameTxt)
            r.NameTxt->setText(
                Translations::localized(daily ? missions.getDayMissionName(k) : missions.getAchMissionName(k)));
        if (r.MoneyTxt) r.MoneyTxt->setText(std::to_string(daily ? m_dayMoneys[k] : m_achMoneys[k]));
        if (r.ValTxt) r.ValTxt->setText(platform::strCat(val, "/", max));
    }
}

void MissionView::clickGo(int ind) {
    report("任务GO-" + std::to_string(ind));
    switch (ind) {
        // The video mission makes its progress from here: this screen stays open, and videoReward
        // counts the video.
        case 1: clickAd(); break;
        case 3:
        case 4:
        case 5:
        case 6:
            // The tournament missions lead to the cup entry, by way of the menu.
            clickBack();
            ScreenLinks::call(m_MainMenuView, "MainMenuView", "clickMatch");
            break;
        case 0:
        case 2:
        case 7:
        case 8:
        case 9: clickBack(); break;
        default: break;
    }
}

void MissionView::clickAd() { m_adFlow.Start(RewardedAdFlow::kKindA); }

void MissionView::videoReward() {
    // The watched video counts for the video mission like any other; its claim then pays through
    // the prize panel as every mission does.
    MissionManager::Instance().addMissionVal(2, 1);
    GameManager::Instance().OnPause();
    // With a target of 1, this one count is enough for the redraw to swap the go button for the
    // claim button.
    reflushView();
}

void MissionView::clickGet(int ind) {
    showTips(ind);
    report("任务完成" + std::to_string(ind));
}

void MissionView::showTips(int ind) {
    // Has to come before the manager is asked: for a bad index its getters return 0 for both
    // progress and target, which would pass as done.
    if (!row(ind)) {
        platform::Log::error(platform::strCat("MissionView: no mission ", ind));
        return;
    }
    MissionManager& missions = MissionManager::Instance();
    MissionInfo& m = *missions.m_MissionInfo;
    const bool daily = ind < MissionManager::kDays;
    const int k = daily ? ind : ind - MissionManager::kDays;
    const bool done = daily ? missions.getDayMissionDeVal(k) >= missions.getDayMissionDeMaxVal(k)
                            : missions.getAchMissionDeVal(k) >= missions.getAchMissionDeMaxVal(k);
    const bool taken = (daily ? missions.getDayMissionTp(k) : missions.getAchMissionTp(k)) == 1;
    if (!done || taken) {
        // Only a claim button leads here, and it shows only for a mission done and not yet claimed.
        platform::Log::warning(
            platform::strCat("MissionView: mission ", ind, taken ? " is already claimed" : " is not done"));
        return;
    }
    std::vector<int>& claimed = daily ? m.m_DayTp : m.m_AchTp;
    // The claim is written straight into the array, past the manager, so an array too short for k
    // is grown here; claims already in it stay.
    if (static_cast<int>(claimed.size()) <= k) claimed.resize(static_cast<std::size_t>(k) + 1, 0);
    // Set before the redraw, so the claim button goes and a second tap is turned away by the test
    // above.
    claimed[static_cast<std::size_t>(k)] = 1;
    reflushView();
    if (!m_TipsView) {
        platform::Log::error("MissionView: no prize panel");
        return;
    }
    // Both fields are set before the panel opens, so it does not start with the values of an
    // earlier claim.
    m_TipsView->m_tipTp = 1;
    m_TipsView->m_rwNum = daily ? m_dayMoneys[k] : m_achMoneys[k];
    m_TipsView->showView();
}

void MissionView::clickBack() {
    gameObject().setActive(false);
    ScreenLinks::call(m_MainMenuView, "MainMenuView", "showView");
}

void MissionView::changeUi(bool) {}

void MissionView::ShowAds(int type) { m_adFlow.ShowAds(type); }
void MissionView::ShowCurrentRewardAd(int adType) { m_adFlow.ShowCurrentRewardAd(adType); }
void MissionView::GetAdStatus(bool status, const std::string& type, int adType) {
    m_adFlow.GetAdStatus(status, type, adType);
}

const platform::MethodTable& MissionView::methods() const {
    // Built once, on the first call, on top of Component's table. Callers look operations up by
    // these strings, so renaming one makes a call by the old name find nothing.
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("showView", &MissionView::showView),
                                  platform::method("clickBack", &MissionView::clickBack),
                                  platform::method("clickGo", &MissionView::clickGo),
                                  platform::method("clickAd", &MissionView::clickAd),
                                  platform::method("clickGet", &MissionView::clickGet),
                                  platform::method("showTips", &MissionView::showTips),
                                  platform::method("reflushView", &MissionView::reflushView),
                                  platform::method("playEf", &MissionView::playEf),
                                  platform::method("changeUi", &MissionView::changeUi),
                                  platform::method("ShowAds", &MissionView::ShowAds),
                                  platform::method("ShowCurrentRewardAd", &MissionView::ShowCurrentRewardAd),
                                  platform::method("GetAdStatus", &MissionView::GetAdStatus),
                              });
    return table;
}
