// The result screens as the scene builds them, over a bare match controller, with the game state
// fresh in a temporary store.
#pragma once

#include "../GameFixture.h"
#include "game/ads/AdLoaderView.h"
#include "game/ads/AdmobManager.h"
#include "game/economy/FailView.h"
#include "game/economy/MissionManager.h"
#include "game/economy/TipsView.h"
#include "game/economy/WinView.h"
#include "game/match/MainGameView.h"
#include "game/match/PauseView.h"
#include "game/scenes/ResultScreens.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/json/Json.h"
#include "platform/sdk/host/HostApp.h"
#include "platform/ui/UiSystem.h"

#include <any>
#include <vector>

namespace {
/// Stands in for the cup screen: takes the results the screens raise for it on the event bus.
class MatchCupView : public platform::Component {
public:
    std::vector<bool> results;
    void matchResult(bool isWin) { results.push_back(isWin); }
    void onCupMatchResult(std::any isWin) { matchResult(std::any_cast<bool>(isWin)); }
    void awake() override {
        Engine::EventsMgr::Instance().AttachEvent(GameEvents::kCupMatchResult,
                                                  Engine::CommonEvent::bind(this, &MatchCupView::onCupMatchResult));
    }
    void onDestroy() override {
        if (Engine::EventsMgr::Instance().handlerCount(GameEvents::kCupMatchResult) > 0)
            Engine::EventsMgr::Instance().DetachEvent(GameEvents::kCupMatchResult,
                                                      Engine::CommonEvent::bind(this, &MatchCupView::onCupMatchResult));
    }
};

}  // namespace

class ScreensFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::HostApp::clear();
        platform::Settings::set("ads", "fill");
        platform::GameObject::create("AdmobManager")->addComponent<AdmobManager>();
        match_ = platform::GameObject::create("MainGameView")->addComponent<MainGameView>();
        screens_ = game::scenes::buildResultCanvas(*match_);
        frames(90);  // the ad manager has its units
    }
    void TearDown() override {
        platform::Settings::set("ads", "fill");
        GameFixture::TearDown();
    }

    /// A rewarded advert loads and plays to its end (device time; the game runs meanwhile).
    void watchAdvert() { frames(60 * 6); }
    bool noAdvertShown() {
        auto* loader = AdLoaderView::instance.get();
        return loader && loader->noAdvert();
    }

    GameManager& game() { return GameManager::Instance(); }
    UserInfo& user() { return *game().m_UserInfo; }
    MissionInfo& missions() { return *MissionManager::Instance().m_MissionInfo; }

    /// The record as the store holds it now.
    platform::Json stored() {
        auto parsed = platform::parseJson(store().getString("SaveData", "{}"));
        return parsed.ok ? parsed.value : platform::Json::object();
    }
    std::int64_t storedCoins() { return stored()["UserData"]["m_coins"].get<std::int64_t>(); }

    /// Presses a button through the pointer, as a player would, and lets the click land.
    void press(const std::string& handler) {
        auto r = platform::UiSystem::get().press(handler);
        ASSERT_TRUE(r.ok) << handler << ": " << r.error;
        frames(3);
    }

    bool bridgeHas(const std::string& event) {
        for (auto& c : platform::HostApp::calls())
            if (c.args.size() == 2 && c.args[1] == event) return true;
        return false;
    }

    void openWin(int mode, int coins) {
        screens_.win->m_gameMode = mode;
        screens_.win->m_coins = coins;
        screens_.win->showView();
        frames(30);  // the pop-in settles
    }
    void openFail(int mode, int coins) {
        screens_.fail->m_gameMode = mode;
        screens_.fail->m_coins = coins;
        screens_.fail->showView();
        frames(30);
    }

    MainGameView* match_ = nullptr;
    game::scenes::ResultScreens screens_;
};
