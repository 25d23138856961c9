// A small court for match tests: a floor, the match view with its containers, spawn points and
// score boards, and a resource folder of its own whose ball, characters and effects are plain
// test models (so these tests do not depend on the game's art).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../GameFixture.h"
#include "game/career/MainMenuView.h"
#include "game/match/AiHandView.h"
#include "game/match/AiTopHandView.h"
#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlantView.h"
#include "game/match/PlayerHandView.h"
#include "game/match/PlayerTopHandView.h"
#include "game/match/PlayerView.h"
#include "game/shell/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TouchArea.h"

// Base class that gives each test a freshly built court. Tests usually call startRally(), then
// move time on with seconds() or frames(), reading and writing the view's public fields between
// steps. The props and view_ are raw pointers, while ball(), player() and ai() ask the view again
// on each call, because a test may destroy those objects or have them set up anew.
class MatchFixture : public GameFixture {
protected:
    // The order matters. The asset files are written before the resource root points at them, the
    // cache is then emptied so nothing loaded earlier under the same path is handed out, and the
    // builders are registered before a prefab that names them can be instantiated.
    void SetUp() override {
        GameFixture::SetUp();
        oldRoot_ = platform::Resources::root();
        assets_ = dir_ / "assets";
        writeAssets();
        platform::Resources::setRoot(assets_);
        platform::Resources::clearCache();
        registerBuilders();
        buildCourt();
    }

    void TearDown() override {
        // The time scale, resource root and cache are shared by the whole process. A test may end
        // while the match has time frozen for the tap, and the next test would then start with a
        // stopped clock.
        platform::Time::setTimeScale(1);
        platform::Resources::setRoot(oldRoot_);
        platform::Resources::clearCache();
        GameFixture::TearDown();
    }

    // ---- resources ----------------------------------------------------------------------
    void write(const std::string& path, const std::string& text) {
        auto file = assets_ / path;
        // An output stream does not create missing folders, so the parents of nested paths such as
        // Texture/Ui/shop have to exist first.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded straight away.
        std::ofstream(file) << text;
    }
    // Takes the resource path without its suffix, the same form a load uses. The last part of the
    // path becomes the sprite's name: "Texture/Ui/manu/bg/3" is later seen as "3" by spriteName().
    void sprite(const std::string& path) {
        write(path + ".sprite.json", R"({"size": [4, 4], "shapes": [{"type": "rect", "rect": [0, 0, 4, 4]}]})");
    }
    // The file holds no model, only the name of a builder that makes one. For
    // "Prefab/Game/ball_01" it reads {"builder": "test_ball", "params": {}}, and instantiating it
    // runs the function registered as test_ball. A name used here therefore needs a match in
    // registerBuilders().
    void prefab(const std::string& path, const std::string& builder) {
        write(path + ".prefab.json", R"({"builder": ")" + builder + R"(", "params": {}})");
    }
    void writeAssets() {
        for (int d = 0; d <= 9; ++d) {
            sprite("Texture/Ui/public/num_score" + std::to_string(d));
            sprite("Texture/Ui/public/num_level" + std::to_string(d));
        }
        for (const char* l : {"F", "E", "D", "C", "B", "A", "S"}) sprite(std::string("Texture/Ui/shop/") + l);
        prefab("Prefab/Game/ball_01", "test_ball");
        prefab("Prefab/Game/player_new_0", "test_player");
        // Opponents 1 to 30 share one builder, so a test behaves the same whichever of them the
        // match picks.
        for (int i = 1; i <= 30; ++i) prefab("Prefab/Game/ai_new_" + std::to_string(i), "test_ai");
        prefab("Prefab/effect/HitEff", "test_hit");
        prefab("Prefab/effect/effect_groundblast", "test_blast");
        for (const char* e : {"effect_jump_ground", "effect_ball", "effect_slowmotionblast"})
            prefab(std::string("Prefab/effect/") + e, "test_plain");
    }

    static void addPoses(platform::GameObject& root) {
        auto* anim = root.addComponent<platform::Animator>();
        // The states exist so that they can be played by name; their empty functions leave the
        // pose untouched.
        for (const char* s : {"Idle", "SJump", "AJump", "Win", "Faile"})
            anim->addState(s, [](platform::Pose&, float) {});
    }

    static platform::GameObject* child(platform::GameObject& root, const char* name, platform::Vec3 at) {
        auto* c = platform::GameObject::create(name, &root.transform());
        // The offset is local, so hands and other parts keep their place on the character as it
        // moves.
        c->transform().setLocalPosition(at);
        return c;
    }

    static platform::Rigidbody* characterBody(platform::GameObject& root, const char* tag) {
        root.setTag(tag);
        auto* body = root.addComponent<platform::Rigidbody>();
        body->setMass(60);
        body->setDrag(8);
        // Frozen rotation keeps the capsule upright when the ball or a landing hits it, and frozen
        // z keeps the character in the plane where the ball is played.
        body->setConstraints(platform::kFreezeRotation | platform::kFreezePositionZ);
        auto* capsule = root.addComponent<platform::CapsuleCollider>();
        capsule->setRadius(0.4f);
        capsule->setHeight(1.8f);
        return body;
    }

    static void registerBuilders() {
        using platform::GameObject;
        platform::Prefabs::registerBuilder("test_ball", [](GameObject& root, const nlohmann::json&) {
            root.setTag("ball");
            auto* body = root.addComponent<platform::Rigidbody>();
            // The court's strong gravity is meant for the characters, so the ball's body opts out
            // of it here.
            body->setUseGravity(false);
            body->setMass(5);
            root.addComponent<platform::SphereCollider>()->setRadius(0.3f);
            auto* ball = root.addComponent<BallView>();
            ball->m_body = body;
            ball->m_norBall = child(root, "normal", {});
            ball->m_fireBall = child(root, "fire", {});
            // The ball starts with its normal look showing and the fire look hidden.
            ball->m_fireBall->setActive(false);
        });
        platform::Prefabs::registerBuilder("test_player", [](GameObject& root, const nlohmann::json&) {
            auto* body = characterBody(root, "Player");
            addPoses(root);
            auto* view = root.addComponent<PlayerView>();
            view->m_body = body;
            view->m_bodyBg = &child(root, "bodyBg", {})->transform();
            view->m_fg = child(root, "fg", {});
            // The player starts at x = 4 and faces the opponent at x = -4, so the hand sits on the
            // negative side. The opponent's hand is the mirror image at +0.6.
            GameObject* hand = child(root, "hand", {-0.6f, 1.2f, 0});
            auto* trigger = hand->addComponent<platform::SphereCollider>();
            trigger->setRadius(0.6f);
            // As a trigger the hand reports the ball's overlap without pushing it, leaving the hit
            // to the hand's own code.
            trigger->setTrigger(true);
            view->m_handObj = hand->addComponent<PlayerHandView>();
            // The hand starts inactive and so takes no contacts until it is switched on. The top
            // trigger below stays active from the start.
            hand->setActive(false);
            GameObject* top = child(root, "top", {0, 1.3f, 0});
            auto* topTrigger = top->addComponent<platform::SphereCollider>();
            topTrigger->setRadius(0.5f);
            topTrigger->setTrigger(true);
            top->addComponent<PlayerTopHandView>();
        });
        platform::Prefabs::registerBuilder("test_ai", [](GameObject& root, const nlohmann::json&) {
            auto* body = characterBody(root, "Ai");
            addPoses(root);
            auto* view = root.addComponent<AiView>();
            view->m_body = body;
            view->m_bodyBg = &child(root, "bodyBg", {})->transform();
            GameObject* hand = child(root, "hand", {0.6f, 1.2f, 0});
            auto* trigger = hand->addComponent<platform::SphereCollider>();
            trigger->setRadius(0.6f);
            trigger->setTrigger(true);
            // The view keeps a pointer to the hand's component, so the hand can still be reached
            // while its object is inactive.
            view->m_handObj = hand->addComponent<AiHandView>();
            hand->setActive(false);
            GameObject* top = child(root, "top", {0, 1.3f, 0});
            auto* topTrigger = top->addComponent<platform::SphereCollider>();
            topTrigger->setRadius(0.5f);
            topTrigger->setTrigger(true);
            top->addComponent<AiTopHandView>();
        });
        platform::Prefabs::registerBuilder("test_hit", [](GameObject& root, const nlohmann::json&) {
            // The renderer sits on a child, not on the root, so code looking for it has to search
            // below the root.
            child(root, "sprite", {})->addComponent<platform::SpriteRenderer>();
        });
        platform::Prefabs::registerBuilder("test_blast", [](GameObject& root, const nlohmann::json&) {
            root.addComponent<platform::ParticleSystem>();
        });
        // An empty root is enough for effects that only need to be spawned.
        platform::Prefabs::registerBuilder("test_plain", [](GameObject&, const nlohmann::json&) {});
    }

    // ---- court --------------------------------------------------------------------------
    platform::Transform* point(const char* name, platform::Vec3 at, platform::Transform* parent = nullptr) {
        auto* o = platform::GameObject::create(name, parent);
        // This sets a world position, unlike child(), so a point lands at the given spot even
        // under a parent.
        o->transform().setPosition(at);
        return &o->transform();
    }
    platform::SpriteRenderer* board(const char* name) {
        return platform::GameObject::create(name)->addComponent<platform::SpriteRenderer>();
    }

    void buildCourt() {
        // Heavy enough that a jump comes down in about a second and a half (the ball ignores it).
        engine_->service<platform::PhysicsWorld>().setGravity({0, -40, 0});
        // The scope stays open to the end of the function, so every field of the view is filled in
        // before it closes.
        platform::BuildScope scope;
        floor_ = platform::GameObject::create("floor");
        // The box is 1 high and centred at -0.5, which puts the walking surface at y = 0.
        // Characters spawn at y = 0.95, just over half of their 1.8 capsule height, so they start
        // slightly clear of the floor.
        floor_->transform().setPosition({0, -0.5f, 0});
        floor_->addComponent<platform::BoxCollider>()->setSize({40, 1, 10});
        floor_->addComponent<PlantView>();

        // The match sits on its overlay canvas, whose touch area takes the taps.
        auto* root = platform::GameObject::create("MainGameView");
        root->addComponent<platform::Canvas>();
        view_ = root->addComponent<MainGameView>();
        platform::GameObject::create("TouchArea", &root->transform())
            ->addComponent<platform::TouchArea>()
            ->setOnPress(*view_, "onTouchEnter");
        view_->m_ballBg = point("ballBg", {});
        view_->m_playerBg = point("playerBg", {});
        view_->m_aiBg = point("aiBg", {});
        view_->m_effBg = point("effBg", {});
        // The sides are split by the sign of x: the player's half is positive and the opponent's
        // negative. The two ball spawns hang 5 up, directly above the matching character spawns.
        view_->m_ballInitPos = point("ballInit", {4, 5, 0});
        view_->m_ballInitPosForOponent = point("ballInitOponent", {-4, 5, 0});
        view_->m_playerInitPos = point("playerInit", {4, 0.95f, 0});
        view_->m_aiInitPos = point("aiInit", {-4, 0.95f, 0});
        view_->m_cameraInitPos = point("cameraInit", {0, 3, -10});
        view_->m_uiObjView = platform::GameObject::create("overlay");
        view_->m_tapToStartBtn = platform::GameObject::create("tapToStart");
        view_->m_playerScoTxt = board("playerScore");
        view_->m_aiScoTxt = board("aiScore");
        view_->m_gameLvTxt1 = board("lv1");
        view_->m_gameLvTxt10 = board("lv10");
        view_->m_leagueBg = point("leagueBg", {});
        // Holds the addresses of the five fields, so the loop below assigns the view's own members
        // and not copies of them.
        platform::SpriteRenderer** slots[] = {&view_->m_leagueTxt1, &view_->m_leagueTxt2, &view_->m_leagueTxt3,
                                              &view_->m_leagueTxt4, &view_->m_leagueTxt5};
        for (auto* s : slots) {
            *s = platform::GameObject::create("letter", view_->m_leagueBg)->addComponent<platform::SpriteRenderer>();
        }
    }

    /// A menu carrying the defeat marker (only tests that look at it need one).
    MainMenuView* addMenu() {
        // Declared outside the inner block because the scope has to close, with the menu's fields
        // set, before the frame below runs its start step.
        MainMenuView* menu = nullptr;
        {
            platform::BuildScope scope;
            menu = platform::GameObject::create("MainMenuView")->addComponent<MainMenuView>();
            menu->m_MainGameView = view_;
            menu->m_expFailImg = platform::GameObject::create("expFail");
            // Hidden at first, so a test that finds the marker active knows that the menu showed
            // it.
            menu->m_expFailImg->setActive(false);
            menu->m_winEf = platform::GameObject::create("winEf");
            menu->m_winEf->setActive(false);
        }
        // The menu's start step puts the court idle, as at launch, before a test plays on it.
        frames(1);
        return menu;
    }

    // ---- driving ------------------------------------------------------------------------
    GameManager& gm() { return GameManager::Instance(); }
    UserInfo& user() { return *GameManager::Instance().m_UserInfo; }
    // These three return null when the view has no such object, for example after a test destroyed
    // it and let a frame pass.
    BallView* ball() { return view_->m_ballView.get(); }
    PlayerView* player() { return view_->m_PlayerView.get(); }
    AiView* ai() { return view_->m_aiView.get(); }

    /// Game seconds at the normal frame rate.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    /// Idle set-up, intro, rally start, and the tap that lets time run.
    void startRally() {
        view_->initGameView();
        view_->startGameView();
        // 2.1 s is 126 frames, a little more than the intro takes. Time then stands still until
        // the tap, so the surplus does not add to the match clock.
        seconds(2.1);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(view_->m_isStartGame);
        view_->TapToStart(true);
    }

    // A missing renderer or an empty one gives "", so a comparison fails with a readable message
    // instead of a crash.
    static std::string spriteName(platform::SpriteRenderer* r) { return r && r->sprite ? r->sprite->name : ""; }

    std::filesystem::path oldRoot_, assets_;
    platform::GameObject* floor_ = nullptr;
    MainGameView* view_ = nullptr;
};
