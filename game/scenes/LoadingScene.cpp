// The loading scene: the persistent start-up objects and the splash that holds three seconds.
#include "game/ads/AdmobManager.h"
#include "game/economy/MissionManager.h"
#include "game/resources/Translations.h"
#include "game/scenes/GameScenes.h"
#include "game/services/FirebaseAl.h"
#include "game/shell/LoadView.h"
#include "game/shell/Persistence.h"
#include "game/shell/TapHint.h"
#include "game/shell/UiBuild.h"
#include "game/widgets/ShowFPS.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiView.h"

namespace game::scenes {

void buildLoading() {
    auto* init = platform::GameObject::create("AppInit");
    init->addComponent<AppInit>();
    init->addComponent<DontDestroyOnSwitch>();
    platform::GameObject::create("Global")->addComponent<Global>();
    platform::GameObject::create("AdmobManager")->addComponent<AdmobManager>()->isTestMode = true;
    platform::GameObject::create("FirebaseAl")->addComponent<FirebaseAl>();
    // The frame-rate readout lives across the scene switch; shown when this launch asked for it.
    auto* fps = platform::GameObject::create("ShowFPS");
    fps->addComponent<DontDestroyOnSwitch>();
    fps->addComponent<ShowFPS>()->setEnabled(ShowFPS::wanted());

    // The splash: the game's name over the night-court backdrop, and a bar that fills over the hold.
    using namespace game::ui;
    auto* splash = canvas("LoadCanvas", 0);
    splash->addComponent<platform::UiView>()->setViewName("LoadView");
    auto* view = splash->addComponent<LoadView>();
    // The first read of the save record, and the daily missions reset for a new day.
    view->m_onStart = [] { MissionManager::Instance().initDay(); };
    image(*fill(*splash, "Backdrop"), "Night", palette::kNight, anchor::kCenter, {}, {1280, 720});
    image(*splash, "Court", palette::kPanel, anchor::kBottom, {0, 120}, {1280, 240});
    image(*splash, "Ball", palette::kWhite, anchor::kCenter, {0, 150}, {90, 90},
          platform::Resources::loadSprite("Texture/Ui/match/ball"));
    text(*splash, "Title", "SPIKE RALLY", 96, palette::kSun, anchor::kCenter, {0, 30}, {1000, 120});
    text(*splash, "Tagline", "one tap to jump", 30, palette::kWhite, anchor::kCenter, {0, -50}, {800, 50});
    // How to tap, for the control the player is using (all of them until the first tap).
    auto* hint = splash->addComponent<TapHint>();
    hint->m_lines = {Translations::localized("click, touch or press Space to tap"),
                     Translations::localized("click to tap"), Translations::localized("touch the screen to tap"),
                     Translations::localized("press Space or Enter to tap"), Translations::localized("press A to tap")};
    hint->m_text = text(*splash, "TapHint", "", 24, palette::kSky, anchor::kCenter, {0, -96}, {800, 40});
    view->m_progress = slider(*splash, "Progress", palette::kNight, palette::kSun, anchor::kBottom, {0, 80}, {640, 18});
    Translations::applyLanguagesToScene();
}

void registerScenes(platform::Engine& engine) {
    engine.scenes().registerScene(kLoading, [] { buildLoading(); });
    engine.scenes().registerScene(kMainGame, [] { buildMainGame(); });
}

}  // namespace game::scenes
