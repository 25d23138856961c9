// "MainGame": menus, matches and result screens all live here and are shown and hidden in place.
#include "game/ads/AdLoaderView.h"
#include "game/ads/AndroidHelper.h"
#include "game/career/MainMenuView.h"
#include "game/match/CameraShark.h"
#include "game/match/MainGameView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/prefabs/MatchTuning.h"
#include "game/prefabs/ModelKit.h"
#include "game/resources/Translations.h"
#include "game/scenes/CourtBuild.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MenuLayout.h"
#include "game/scenes/ResultScreens.h"
#include "game/services/ApiFunctions.h"
#include "game/shell/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace game::scenes {

using game::prefabs::pivot;
namespace T = MatchTuning;

/// Draw order of the match overlay: above the court, below the menus and the result screens.
inline constexpr int kMatchCanvasOrder = 10;

void buildMainGame() {
    auto* root = platform::GameObject::create("MainGame");
    platform::GameObject::create("AndroidHelper")->addComponent<AndroidHelper>();
    // The world's gravity is felt by the characters only; the ball keeps its own.
    platform::Physics::setGravity({0, T::kCharacterGravity, 0});

    // The arena: the court, the halls and the audience.
    auto* arena = pivot(*root, "Arena", {});
    Court court = buildCourt(arena->transform());
    Halls halls = buildHalls(arena->transform());
    auto* audienceBg = pivot(*arena, "AudienceBg", {});
    Audience audience = buildAudience(audienceBg->transform());

    // The match view lives on its overlay canvas: hiding the view hides the overlay and stops its
    // taps, while the court and the actors stay behind the menu.
    auto* canvas = game::ui::canvas("MatchCanvas", kMatchCanvasOrder);
    auto* match = canvas->addComponent<MainGameView>();

    // Where the actors are made and placed.
    auto* actors = pivot(*root, "Match", {});
    match->m_ballBg = &pivot(*actors, "BallBg", {})->transform();
    match->m_playerBg = &pivot(*actors, "PlayerBg", {})->transform();
    match->m_aiBg = &pivot(*actors, "AiBg", {})->transform();
    match->m_effBg = &pivot(*actors, "EffBg", {})->transform();
    match->m_ballInitPos = &pivot(*actors, "BallInitPos", T::kBallServePlayer)->transform();
    match->m_ballInitPosForOponent = &pivot(*actors, "BallInitPosForOponent", T::kBallServeAi)->transform();
    match->m_playerInitPos = &pivot(*actors, "PlayerInitPos", T::kPlayerSpawn)->transform();
    match->m_aiInitPos = &pivot(*actors, "AiInitPos", T::kAiSpawn)->transform();
    match->m_cameraInitPos = &pivot(*actors, "CameraInitPos", T::kCameraHome)->transform();

    match->m_planeWall = court.planeWall;
    match->m_room1 = halls.league;
    platform::GameObject** cupRooms[6] = {&match->m_room_cup_1, &match->m_room_cup_2, &match->m_room_cup_3,
                                          &match->m_room_cup_4, &match->m_room_cup_5, &match->m_room_cup_6};
    for (std::size_t i = 0; i < 6; ++i) *cupRooms[i] = halls.cups[i];
    match->m_obBg = audience.root;
    match->m_ob = audience.animator;

    match->m_rg_CameraOrbit = buildCameraRig(root->transform(), *match->m_cameraInitPos);
    buildScoreBoard(actors->transform(), *match);
    buildMatchOverlay(*canvas, *match);
    buildResultCanvas(*match);

    // The menu over the idle court, with the top bar and the ladder's views; then its match-time
    // side: the shaker and the effects.
    MainMenuView* menu = buildMenu(*match);
    menu->m_CameraShark = match->m_rg_CameraOrbit->gameObject().getComponentInChildren<CameraShark>(true);
    buildMenuEffects(root->transform(), *menu);

    // The account registers the device once the menu is there to show its popups.
    platform::GameObject::create("ApiFunctions")->addComponent<ApiFunctions>();
    // Every text and picture with words follows the device's language, the advert overlay's too
    // (made here, ahead of its first advert, so that it is among them).
    AdLoaderView::Ensure();
    Translations::applyLanguagesToScene();
}

}  // namespace game::scenes
