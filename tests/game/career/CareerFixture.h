// The top bar, the level card and the trophy view as the menu scene builds them, on one canvas,
// with the game state fresh in a temporary store and the game's own pictures.
#pragma once

#include "../GameFixture.h"
#include "game/career/CupView.h"
#include "game/career/LvView.h"
#include "game/career/PublicView.h"
#include "game/prefabs/GamePrefabs.h"
#include "game/resources/AudioManager.h"
#include "game/scenes/CareerLayouts.h"
#include "game/shell/GameManager.h"
#include "game/shell/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Texture.h"
#include "platform/json/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <string>

class CareerFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        AudioManager::reset();
        game::prefabs::registerAll();  // the pooled sound object
        game();                        // the profile is read before the screens start
        canvas_ = game::ui::canvas("CareerCanvas", 20);
        bar_ = game::scenes::buildTopBar(*canvas_);
        lv_ = game::scenes::buildLvView(*canvas_);
        cup_ = game::scenes::buildCupView(*canvas_);
        frames(2);
    }

    GameManager& game() { return GameManager::Instance(); }
    UserInfo& user() { return *game().m_UserInfo; }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    /// The record as the store holds it now.
    platform::Json storedUser() {
        auto parsed = platform::parseJson(store().getString("SaveData", "{}"));
        return parsed.ok ? parsed.value["UserData"] : platform::Json::object();
    }
    /// Presses a button through the pointer, as a player would, and lets the click land.
    void press(const std::string& handler) {
        auto r = platform::UiSystem::get().press(handler);
        ASSERT_TRUE(r.ok) << handler << ": " << r.error;
        frames(3);
    }
    static std::string spriteName(const platform::Image* img) {
        return img && img->sprite() ? img->sprite()->name : "";
    }
    static bool shown(const platform::Transform* t) { return t && t->gameObject().activeInHierarchy(); }

    platform::GameObject* canvas_ = nullptr;
    PublicView* bar_ = nullptr;
    LvView* lv_ = nullptr;
    CupView* cup_ = nullptr;
};
