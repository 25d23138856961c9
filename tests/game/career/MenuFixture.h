// The menu as the game scene builds it, over the small test court of the match tests: the menu
// canvas, the top bar, the level card, the trophy view and the cup screens, with the halls and the
// audience root the menu switches. Launch-once state is fresh for each test.
#pragma once

#include "../match/MatchFixture.h"
#include "game/career/CupView.h"
#include "game/career/LvView.h"
#include "game/career/MainMenuView.h"
#include "game/career/MatchCupView.h"
#include "game/career/MatchView.h"
#include "game/career/PublicView.h"
#include "game/career/SkipView.h"
#include "game/scenes/MenuLayout.h"
#include "game/widgets/WidgetPrefabs.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/sdk/host/HostApp.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

class MenuFixture : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        MainMenuView::m_isFirst = true;
        MainMenuView::m_isInit = false;
        platform::HostApp::clear();
        for (const char* t : {"lron_01", "copper", "silver", "gold", "super", "legend"})
            sprite(std::string("Texture/Ui/manu/") + t);
        // The cup entry's two ticket pictures and the rising label its prize shows.
        sprite(MatchView::kPayable);
        sprite(MatchView::kOutOfReach);
        prefab("Prefab/Ui/ShowText", "showText");
        game::widgets::registerPrefabs();
        view_->m_room1 = platform::GameObject::create("room1");
        for (int i = 0; i < 6; ++i) *rooms()[i] = platform::GameObject::create("cup" + std::to_string(i + 1));
        view_->m_obBg = point("obBg", {});
        {
            platform::BuildScope scope;
            menu_ = game::scenes::buildMenu(*view_);
        }
        frames(2);
    }
    std::array<platform::GameObject**, 6> rooms() {
        return {&view_->m_room_cup_1, &view_->m_room_cup_2, &view_->m_room_cup_3,
                &view_->m_room_cup_4, &view_->m_room_cup_5, &view_->m_room_cup_6};
    }
    /// How many times the bridge carried this analytics event.
    static int reported(const std::string& event) {
        const auto calls = platform::HostApp::calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.op == "CallAndroidUseToolsFunc" && c.args.size() == 2 && c.args[1] == event;
        }));
    }
    bool menuShown() const { return menu_->gameObject().activeInHierarchy(); }
    bool matchShown() const { return view_->gameObject().activeSelf(); }
    static std::string imageName(const platform::Image* img) { return img && img->sprite() ? img->sprite()->name : ""; }

    MainMenuView* menu_ = nullptr;
};
