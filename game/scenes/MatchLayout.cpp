// The match's camera rig, score board, overlay and the menu's match-time pieces.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "game/career/MainMenuView.h"
#include "game/match/CameraShark.h"
#include "game/match/MainGameView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/prefabs/MatchTuning.h"
#include "game/prefabs/ModelKit.h"
#include "game/resources/Translations.h"
#include "game/scenes/CourtBuild.h"
#include "game/shell/Tags.h"
#include "game/shell/TapHint.h"
#include "game/shell/UiBuild.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TouchArea.h"

namespace game::scenes {

using game::prefabs::mesh;
using game::prefabs::paletteColor;
using game::prefabs::paletteHex;
using game::prefabs::pivot;
using game::prefabs::recipeSprite;
using nlohmann::json;
using platform::Color;
using platform::GameObject;
using platform::MeshKind;
using platform::SpriteRenderer;
using platform::Vec2;
using platform::Vec3;
namespace T = MatchTuning;

namespace {

SpriteRenderer* worldSprite(GameObject& parent, const std::string& name, Vec3 localPos, const std::string& path,
                            bool billboard = false) {
    auto* go = pivot(parent, name, localPos);
    auto* s = go->addComponent<SpriteRenderer>();
    s->sprite = platform::Resources::loadSprite(path);
    s->billboard = billboard;
    return s;
}

SpriteRenderer* drawnSprite(GameObject& parent, const std::string& name, Vec3 localPos, const std::string& key,
                            const json& recipe, bool billboard) {
    auto* go = pivot(parent, name, localPos);
    auto* s = go->addComponent<SpriteRenderer>();
    s->sprite = recipeSprite(key, recipe);
    s->billboard = billboard;
    return s;
}

/// A sky picture for the backdrop screen: a gradient with soft rays, in two colourings.
json backdropRecipe(const char* top, const char* bottom) {
    json shapes = json::array();
    shapes.push_back(
        {{"type", "rect"},
         {"rect", {0, 0, 256, 128}},
         {"fill", {{"linear", {{0, 0}, {0, 128}}}, {"stops", {{0, paletteHex(top)}, {1, paletteHex(bottom)}}}}}});
    for (int i = 0; i < 7; ++i) {
        const float x = 20 + i * 36.0f;
        shapes.push_back({{"type", "polygon"},
                          {"points", {{x, 0}, {x + 14, 0}, {x + 40, 128}, {x + 18, 128}}},
                          {"fill", "#ffffff"},
                          {"opacity", 0.12}});
    }
    shapes.push_back(
        {{"type", "circle"}, {"center", {128, 96}}, {"radius", 26}, {"fill", paletteHex("sun")}, {"opacity", 0.8}});
    return {{"size", {256, 128}}, {"pixelsPerUnit", 8}, {"shapes", shapes}};
}

}  // namespace

rg_CameraOrbit* buildCameraRig(platform::Transform& parent, platform::Transform& home) {
    auto* rig = pivot(parent.gameObject(), "CameraRig", {});
    // The orbit starts at the home point's distance and pitch, so it takes both from its pose.
    const platform::Quat look = platform::Quat::euler(T::kCameraPitch, 0, 0);
    auto* orbitGo = GameObject::create("CameraOrbit", &rig->transform());
    orbitGo->transform().setPositionAndRotation(home.position() + look * Vec3{0, 0, -T::kCameraDistance}, look);

    auto* cameraGo = GameObject::create("MainCamera", &orbitGo->transform());
    cameraGo->setTag(Tags::kMainCamera);
    auto* camera = cameraGo->addComponent<platform::Camera>();
    camera->fieldOfView = T::kCameraFov;
    camera->farClip = 200;
    camera->clearColor = paletteColor("night");
    cameraGo->addComponent<CameraShark>();  // the smash shakes the camera inside the orbit's pose

    auto* orbit = orbitGo->addComponent<rg_CameraOrbit>();
    auto* moveOffset = pivot(*rig, "MoveOffset", orbit->m_initPos);
    auto* rotaOffset = pivot(*rig, "RotaOffset", {}, orbit->m_initRota);
    orbit->m_moveOffset = &moveOffset->transform();
    orbit->m_rotaOffset = &rotaOffset->transform();
    orbit->Target = &home.gameObject();
    orbit->m_InitPos = home.position();
    // Following the ball in the court's plane: no orbiting by pointer, no auto-turn, no zoom.
    orbit->isForMobile = true;
    orbit->AutoRotate = false;
    orbit->DetectCollision = false;
    orbit->MovementType = rg_CameraOrbit::kMoveSmooth;
    orbit->DistanceClamp = {T::kCameraDistance - 4, T::kCameraDistance + 4};
    // The rig's start zoom eases in from a little wider than the lens: the court is in the frame
    // from the menu's first frame (from the component's own 179 degrees it is a speck for the
    // first 1.2 s).
    orbit->StartFov = T::kCameraStartFov;

    auto* light = GameObject::create("Sun", &rig->transform());
    light->transform().setEulerAngles({50, -30, 0});
    light->addComponent<platform::Light>()->intensity = 1.0f;
    return orbit;
}

void buildScoreBoard(platform::Transform& parent, MainGameView& match) {
    // The board hangs over the far side of the court; its children are placed in its own frame,
    // in which the rank letters sit at height 15.1 and depth 9.73.
    auto* board = pivot(parent.gameObject(), "ScoreBoard", {0, -6.3f, -4.73f});
    match.m_uiObjView = board;
    mesh(*board, "Panel", MeshKind::Box, {8.4f, 2.9f, 0.2f}, Color(0.11f, 0.16f, 0.37f, 0.85f), {0, 15.55f, 9.95f});
    mesh(*board, "Trim", MeshKind::Box, {8.6f, 0.12f, 0.22f}, paletteColor("sun"), {0, 17.0f, 9.95f});
    match.m_aiScoTxt = worldSprite(*board, "AiScore", {-2.8f, 15.65f, 9.7f}, "Texture/Ui/public/num_score0");
    match.m_playerScoTxt = worldSprite(*board, "PlayerScore", {2.8f, 15.65f, 9.7f}, "Texture/Ui/public/num_score0");
    auto* vs = worldSprite(*board, "Vs", {0, 16.15f, 9.7f}, "Texture/Ui/match/vs");
    vs->transform().setLocalScale({0.6f, 0.6f, 0.6f});

    auto* league = pivot(*board, "LeagueBg", {-0.8f, 15.1f, 9.73f});
    match.m_leagueBg = &league->transform();
    SpriteRenderer** slots[5] = {&match.m_leagueTxt1, &match.m_leagueTxt2, &match.m_leagueTxt3, &match.m_leagueTxt4,
                                 &match.m_leagueTxt5};
    for (int k = 0; k < 5; ++k) {
        // One letter's width apart: with n letters the board moves left by half a letter per extra one.
        *slots[k] = worldSprite(*league, "LeagueTxt" + std::to_string(k + 1), {0.48f * k, 0, 0}, "Texture/Ui/shop/F");
        (*slots[k])->gameObject().setActive(k == 0);
    }
    match.m_gameLvTxt10 = worldSprite(*board, "GameLvTxt10", {0.95f, 15.1f, 9.7f}, "Texture/Ui/public/num_level1");
    match.m_gameLvTxt1 = worldSprite(*board, "GameLvTxt1", {1.38f, 15.1f, 9.7f}, "Texture/Ui/public/num_level0");
    match.m_gameLvTxt1->gameObject().setActive(false);
    board->setActive(false);  // shown while a rally runs
}

void buildMatchOverlay(GameObject& canvas, MainGameView& match) {
    using namespace game::ui;
    // Taps anywhere jump; it lies under every other element so buttons keep their own taps.
    auto* touch = GameObject::create("TouchArea", &canvas.transform());
    touch->addComponent<platform::TouchArea>()->setOnPress(match, &MainGameView::onTouchEnter);

    // The tap prompt while the game stands still: in the band between the ball at its serve point
    // and the characters' heads (with the marker over the player's), so it hides neither player.
    // While a rally waits for its tap the camera stands at its home height, but to one side after
    // the first rally (it has followed the new ball to its server for a second).
    auto* prompt = node(canvas, "TapToStart", anchor::kCenter, {0, -44}, {500, 88});
    prompt->getComponent<platform::UiRect>()->setView("TapToStart");  // `dump screen`, `until shown`
    auto* promptBack = prompt->addComponent<platform::Image>();
    promptBack->setColor(Color(0.08f, 0.10f, 0.20f, 0.7f));
    promptBack->setRaycastTarget(false);
    // The tap goes through to the touch area beneath, the one way it reaches the match.
    text(*prompt, "Label", "TAP TO START", 40, palette::kSun, anchor::kCenter, {0, 13}, {500, 50})
        ->setRaycastTarget(false);
    auto* hint = prompt->addComponent<TapHint>();
    hint->m_lines = {Translations::localized("click, touch or press Space"), Translations::localized("click anywhere"),
                     Translations::localized("touch anywhere"), Translations::localized("press Space or Enter"),
                     Translations::localized("press A")};
    hint->m_text = text(*prompt, "Hint", "", 22, palette::kWhite, anchor::kCenter, {0, -24}, {500, 30});
    hint->m_text->setRaycastTarget(false);
    prompt->setActive(false);
    match.m_tapToStartBtn = prompt;

    // The pause button slides in from the left at a match's start.
    platform::Button* pause = button(canvas, "LeftBtn1", match, &MainGameView::clickPause, palette::kSky,
                                     anchor::kTopLeft, {70, -60}, {84, 84}, "II");
    match.m_LeftBtn1 = &pause->transform();

    // The VS intro: the logo grows in the middle, the name plates slide in from both sides.
    auto* vsBg = fill(canvas, "VsBg");
    auto* shade = image(*vsBg, "Shade", Color(0, 0, 0, 0.35f), anchor::kCenter, {}, {1280, 720});
    shade->setRaycastTarget(false);
    auto* left = image(*vsBg, "VsLeft", palette::kCoral, anchor::kCenter, {-600, 0}, {420, 110});
    left->setRaycastTarget(false);
    match.m_vsLeft = &left->transform();
    match.m_vsLeftTxt = text(left->gameObject(), "Name", "", 44, palette::kWhite, anchor::kCenter, {}, {400, 100});
    auto* right = image(*vsBg, "VsRight", palette::kSky, anchor::kCenter, {600, 0}, {420, 110});
    right->setRaycastTarget(false);
    match.m_vsRight = &right->transform();
    match.m_vsRightTxt = text(right->gameObject(), "Name", "YOU", 44, palette::kWhite, anchor::kCenter, {}, {400, 100});
    auto* logo = image(*vsBg, "VsLogo", palette::kWhite, anchor::kCenter, {0, 0}, {220, 220},
                       platform::Resources::loadSprite("Texture/Ui/match/vs"));
    logo->setRaycastTarget(false);
    match.m_vsLogoBg = &logo->transform();
    vsBg->setActive(false);
    match.m_vsBg = vsBg;

    // The white flash between rallies, over everything on this canvas.
    auto* flash = image(canvas, "EfBg", palette::kWhite, anchor::kCenter, {}, {1280, 720});
    flash->setRaycastTarget(false);
    flash->gameObject().setActive(false);
    match.m_efBg = flash;
}

void buildMenuEffects(platform::Transform& parent, MainMenuView& menu) {
    auto* root = pivot(parent.gameObject(), "MenuEffects", {});
    // The backdrop screen above the stands: two layers the fire ball cross-fades between.
    menu.m_bg1 = drawnSprite(*root, "Bg1", {0, 22, 15.45f}, "backdrop:1", backdropRecipe("navy", "sky"), false);
    menu.m_bg2 = drawnSprite(*root, "Bg2", {0, 22, 15.44f}, "backdrop:2", backdropRecipe("purple", "coral"), false);
    menu.m_bg2->color = Color(1, 1, 1, 0);

    // The expression bubble pops up over the net.
    auto* bubbleAnchor = pivot(*root, "ExpressionAnchor", {0, 7.5f, 0});
    const json bubble = {
        {"size", {96, 96}},
        {"pixelsPerUnit", 64},
        {"shapes",
         {{{"type", "circle"},
           {"center", {48, 44}},
           {"radius", 40},
           {"fill", "#ffffff"},
           {"outline", {{"color", paletteHex("navy")}, {"width", 4}}}},
          {{"type", "polygon"}, {"points", {{30, 76}, {50, 80}, {24, 94}}}, {"fill", "#ffffff"}},
          {{"type", "text"}, {"text", "!"}, {"at", {48, 44}}, {"size", 56}, {"color", paletteHex("coral")}}}}};
    menu.m_expImg = drawnSprite(*bubbleAnchor, "ExpImg", {0, -2, 0}, "menu:bubble", bubble, true);
    menu.m_expImg->gameObject().setActive(false);

    // The defeat marker over the opponent's head.
    const json defeat = {
        {"size", {96, 96}},
        {"pixelsPerUnit", 80},
        {"shapes",
         {{{"type", "circle"},
           {"center", {48, 48}},
           {"radius", 42},
           {"fill", paletteHex("coral")},
           {"outline", {{"color", "#ffffff"}, {"width", 5}}}},
          {{"type", "line"}, {"from", {30, 30}}, {"to", {66, 66}}, {"width", 10}, {"color", "#ffffff"}},
          {{"type", "line"}, {"from", {66, 30}}, {"to", {30, 66}}, {"width", 10}, {"color", "#ffffff"}}}}};
    // The marker is put 2.1 over the opponent's feet, about its head's height: the picture sits
    // a little higher, over the head.
    auto* fail = pivot(*root, "ExpFailImg", {});
    auto* failSprite = pivot(*fail, "Mark", {0, 1.0f, 0})->addComponent<SpriteRenderer>();
    failSprite->sprite = recipeSprite("menu:defeat", defeat);
    fail->setActive(false);
    menu.m_expFailImg = fail;

    // The win effect: confetti over the player's half and a gold halo.
    auto* win = pivot(*root, "WinEf", {T::kPlayerSpawn.x, 6, 0});
    for (int i = 0; i < 2; ++i) {
        auto* ps = pivot(*win, i == 0 ? "ConfettiGold" : "ConfettiSky", {})->addComponent<platform::ParticleSystem>();
        ps->loop = true;
        ps->burstCount = 24;
        ps->lifetime = 1.6f;
        ps->speed = 6;
        ps->spreadAngle = 60;
        ps->startSize = 0.3f;
        ps->endSize = 0.2f;
        ps->gravity = {0, -5, 0};
        ps->color = paletteColor(i == 0 ? "sun" : "sky");
        ps->setSeed(17 + static_cast<std::uint64_t>(i));
    }
    mesh(*win, "Halo", MeshKind::Cylinder, {2.6f, 0.03f, 2.6f}, Color(1, 0.8f, 0.2f, 0.5f), {0, -5.9f, 0});
    win->setActive(false);
    menu.m_winEf = win;
}

}  // namespace game::scenes
