// The menu as the game scene builds it, with the screens it opens (missions, wheel, daily reward),
// the result screens over the match, the ad manager on the simulated network, and helpers to
// press buttons as a player does.
#pragma once

#include "../career/MenuFixture.h"
#include "game/ads/AdLoaderView.h"
#include "game/ads/AdmobManager.h"
#include "game/economy/MissionManager.h"
#include "game/economy/MissionView.h"
#include "game/economy/TipsView.h"
#include "game/economy/TurnView.h"
#include "game/economy/WinView.h"
#include "game/scenes/ResultScreens.h"
#include "game/shell/GameManager.h"
#include "platform/json/Json.h"
#include "platform/ui/UiSystem.h"

class EconomyFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        platform::Settings::set("ads", "fill");
        platform::GameObject::create("AdmobManager")->addComponent<AdmobManager>();
        results_ = game::scenes::buildResultCanvas(*view_);
        // Registered views only once first shown: take them from the menu that opens them.
        missions_ = dynamic_cast<MissionView*>(menu_->m_MissionView);
        wheel_ = dynamic_cast<TurnView*>(menu_->m_TurnView);
        ASSERT_TRUE(missions_ && wheel_);
        frames(90);  // the ad manager has its units; the menu has slid in
    }
    void TearDown() override {
        platform::Settings::set("ads", "fill");
        MenuFixture::TearDown();
    }

    /// Presses a button through the pointer, as a player would, and lets the click land.
    void press(const std::string& handler) {
        auto r = platform::UiSystem::get().press(handler);
        ASSERT_TRUE(r.ok) << handler << ": " << r.error;
        frames(3);
    }
    /// A rewarded advert loads and plays to its end (device time; the game runs meanwhile).
    void watchAdvert() { frames(60 * 6); }

    MissionInfo& record() { return *MissionManager::Instance().m_MissionInfo; }
    platform::Json stored() {
        auto parsed = platform::parseJson(store().getString("SaveData", "{}"));
        return parsed.ok ? parsed.value : platform::Json::object();
    }

    game::scenes::ResultScreens results_;
    MissionView* missions_ = nullptr;
    TurnView* wheel_ = nullptr;
};
