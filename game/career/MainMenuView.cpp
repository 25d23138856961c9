/*
 * Runs the menu: it resets the scene to its idle state, starts league and cup matches, opens the
 * other screens and shows league progress. initGame is the common reset; the two start methods set
 * the game mode, hide the menu, start the match view and then prepare the camera. m_isCanClick and
 * m_isCanTouch gate taps: the first is a short lock after a shop tap, the second stays off from a
 * rank-up until clickUpGrade or initGame. The menu registers itself as the match's listener in
 * awake and again in start.
 */
#include "game/career/MainMenuView.h"
#include "game/match/ReplayRecorder.h"
#include "game/shell/GameOptions.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AndroidControl.h"
#include "game/career/CupView.h"
#include "game/career/LvView.h"
#include "game/career/MatchView.h"
#include "game/career/PublicView.h"
#include "game/career/SkipView.h"
#include "game/match/AiView.h"
#include "game/match/CameraShark.h"
#include "game/match/MainGameView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/resources/AudioManager.h"
#include "game/resources/ResourcesLoad.h"
#include "game/services/ApiFunctions.h"
#include "game/shell/GameManager.h"
#include "game/shell/Persistence.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace {

// Both lambdas keep a reference to the renderer, so it has to stay alive while the tween runs.
platform::Tween fadeSprite(platform::SpriteRenderer& s, float alpha, float seconds) {
    return platform::tween::to(
        s, [&s] { return s.color.a; }, [&s](float a) { s.color.a = a; }, alpha, seconds);
}

// A uniform draw in [0, 1): the shared source can answer exactly 1.
float drawBelowOne() { return std::min(platform::Random::shared().value(), std::nextafter(1.0f, 0.0f)); }

// Events reported here share the function name UseTools; only the event text tells them apart.
void report(const char* event) { AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", event); }

// May return null, so callers pick their own fallback, such as step 0 or rank 0.
UserInfo* profile() { return GameManager::Instance().m_UserInfo; }

void setShown(platform::GameObject* go, bool shown) {
    if (go) go->setActive(shown);
}

/// Opens a career screen a later part of the game adds, by its operation name. Without it the tap
/// is logged once and the menu stays, so the player is never left on an empty screen.
bool openLater(platform::Component* screen, const char* cls, const char* op) {
    // The method table is asked before the call, so a missing screen and a screen without the
    // operation are treated alike. A call that fails is logged as an error and also gives false,
    // so callers that hide the menu on true do it only after the call succeeded.
    if (screen && screen->methods().find(op)) {
        auto r = screen->call(op, {});
        if (!r.ok) platform::Log::error(platform::strCat(cls, ".", op, ": ", r.error));
        return r.ok;
    }
    platform::Log::once(platform::LogLevel::Info, platform::strCat("menu.", cls),
                        platform::strCat("MainMenuView: ", cls, " is not built yet; the menu stays"));
    return false;
}

}  // namespace

// ---- creation and start-up ----------------------------------------------------------------

void MainMenuView::awake() {
    ViewBase<MainMenuView>::awake();
    platform::Engine::current().setTargetFrameRate(60);
    // A menu that is already registered keeps m_this at this stage, and only the holder is handed
    // to ApiFunctions. start claims both without asking, so the menu that starts last ends up with
    // them.
    if (!m_this.get()) m_this = this;
    listenToMatch();
    if (m_this.get() == this) ApiFunctions::setMenu(this, *this);
}

void MainMenuView::onDestroy() { ApiFunctions::clearMenu(*this); }

void MainMenuView::listenToMatch() {
    // Its own match view; a menu set up without one listens to the live match.
    if (MainGameView* match = m_MainGameView ? m_MainGameView : MainGameView::get()) match->setListener(this, this);
}

void MainMenuView::start() {
    // Registering again can pick up a match view that was not there yet during awake.
    listenToMatch();
    Global::canShowSign = true;
    setShown(m_upgradeView, false);
    m_this = this;
    ApiFunctions::setMenu(this, *this);
    // initGame comes before the music and the entrance slide, since it activates the menu and
    // opens both tap gates.
    initGame();
    // Only the music follows the stored switch here; effects obey it once it is used.
    AudioManager::PlayBGM("bgm");
    const UserInfo* user = profile();
    // With no profile the music is heard at the options volume. A switched-off SoundState sets the
    // volume to 0 but leaves the track started.
    AudioManager::SetBGMVolume(!user || user->SoundState ? GameOptions::Instance().musicVolume() : 0.0f);
    // Cleared before refilling, so a second run does not leave duplicate animators.
    m_anis.clear();
    if (m_audiRoot)
        for (auto* a : m_audiRoot->gameObject().getComponentsInChildren<platform::Animator>(true)) m_anis.push_back(a);
    playEf();
}

void MainMenuView::update() {
    // The two empty callbacks select the four-argument overload of CallAndroidFunc, which does not
    // run them.
    if (platform::Input::get().getActionDown(platform::Action::Back))
        AndroidControl::Instance().CallAndroidFunc(
            "doback", "", [] {}, [] {});
}

void MainMenuView::initGame() {
    m_isCanClick = true;
    setShown(m_upgradeView, false);
    setShown(m_expFailImg, false);
    setMenuShown(true);
    if (m_PublicView) m_PublicView->gameObject().setActive(true);
    if (MainGameView* match = m_MainGameView) {
        // The match object is inactive by the time it is reset, and here it stays so until a start
        // method activates it.
        match->gameObject().setActive(false);
        match->initGameView();
        if (match->m_rg_CameraOrbit) match->m_rg_CameraOrbit->DoSet();
        // Undoes the shift of 1.5 in z that a cup start gives the background.
        if (match->m_obBg) match->m_obBg->setLocalPosition({0, 0, 0});
    }
    setShown(m_winEf, false);
    reflushTp();
    m_isCanTouch = true;
    reflushCup();
    // The flag belongs to the menu object, so the event goes out on its first reset and not on
    // later ones.
    if (m_isFirst) {
        m_isFirst = false;
        report("启动页插屏");
    }
    if (MainGameView* match = m_MainGameView) {
        // The league room is the resting choice. clickStartGame changes no rooms itself and relies
        // on the six cup rooms being hidden here.
        setShown(match->m_room1, true);
        for (auto* room : {match->m_room_cup_1, match->m_room_cup_2, match->m_room_cup_3, match->m_room_cup_4,
                           match->m_room_cup_5, match->m_room_cup_6})
            setShown(room, false);
    }
}

void MainMenuView::playEf() {
    if (m_PublicView) m_PublicView->playEf();
    for (auto [btn, from] : {std::pair{m_LeftBtn1, -200.0f}, std::pair{m_LeftBtn2, -200.0f},
                             std::pair{m_RightBtn1, 200.0f}, std::pair{m_RightBtn2, 200.0f}}) {
        if (!btn) continue;
        // Only the tween's own motion is stopped, so a replay mid-slide returns to the layout.
        platform::tween::kill(btn->gameObject(), true);
        // The resting x is read after the kill above. Read before it, a button resting at 0 but
        // caught at -120 would take -120 as its goal and end up out of place.
        const platform::Vec3 at = btn->localPosition();
        // Left buttons enter from x -200 and right ones from 200, while y and z stay as laid out.
        btn->setLocalPosition({from, at.y, at.z});
        platform::tween::localMoveX(*btn, at.x, 0.6f).setEase(platform::Ease::OutSine);
    }
    auto seq = platform::tween::sequence().setTarget(gameObject());
    float start = 0;
    for (auto* panel : {m_ScaleView1, m_ScaleView2}) {
        if (panel) {
            panel->setLocalScale({0, 0, 0});
            seq.insert(start, platform::tween::scale(*panel, 1.0f, 0.2f));
        }
        // The offset grows even for a missing panel, so the second one begins at 0.05 s either
        // way.
        start += 0.05f;
    }
}

void MainMenuView::setMenuShown(bool shown) {
    gameObject().setActive(shown);
    // m_PublicView is told 0 with the menu shown and 1 with it hidden. Hiding the menu through
    // setActive alone would leave the two out of step.
    if (m_PublicView) m_PublicView->setShowTp(shown ? 0 : 1);
}

void MainMenuView::showView() {
    playEf();
    setMenuShown(true);
    // Back from a screen that may have paid coins or claimed a mission: the badges follow.
    reflushTp();
}

void MainMenuView::hideView() { setMenuShown(false); }

// ---- starting matches ---------------------------------------------------------------------

void MainMenuView::cameraToMatch() {
    rg_CameraOrbit* cam = m_MainGameView ? m_MainGameView->m_rg_CameraOrbit : nullptr;
    if (!cam) return;
    // moveDefault runs for this menu's first match only; later matches go straight to the steps
    // below.
    if (!m_isInit) {
        cam->moveDefault();
        m_isInit = true;
    }
    // Drops calls the camera still has pending, so none of them fires into the match that has
    // begun.
    cam->cancelInvoke();
    cam->LerpSpeed = 3;
}

void MainMenuView::clickStartGame() {
    // Both gates must be open: a tap within 1.1 s of a shop tap, or while the rank-up banner
    // waits, does nothing.
    if (!m_isCanClick || !m_isCanTouch) return;
    ApiFunctions::reportGamePlayed();
    GameManager& gm = GameManager::Instance();
    // Mode 0 is the league and 1 the cup. It is kept both in the match view and in GameManager,
    // and both are written before startGameView runs.
    if (m_MainGameView) m_MainGameView->m_gameMode = 0;
    gm.m_gameMode = 0;
    if (m_PublicView) m_PublicView->gameObject().setActive(false);
    setMenuShown(false);
    if (m_MainGameView) {
        m_MainGameView->gameObject().setActive(true);
        // The recorder is told the kind of the next start, so this has to precede startGameView.
        ReplayRecorder::nextStart(Replay::Start::League);
        m_MainGameView->startGameView();
    }
    gm.OnPause();
    cameraToMatch();
    report("主页-点击联赛");
}

void MainMenuView::clickStartCupGame(int ind) {
    // Cup starts wait for the rank-up banner's button, as the league start does.
    if (!m_isCanTouch) return;
    GameManager& gm = GameManager::Instance();
    MainGameView* match = m_MainGameView;
    if (match) {
        match->m_gameMode = 1;
        if (match->m_obBg) match->m_obBg->setLocalPosition({0, 0, 1.5f});
    }
    gm.m_gameMode = 1;
    gm.m_sceneInd = m_scaneId;
    if (match) {
        setShown(match->m_room1, false);
        platform::GameObject* rooms[6] = {match->m_room_cup_1, match->m_room_cup_2, match->m_room_cup_3,
                                          match->m_room_cup_4, match->m_room_cup_5, match->m_room_cup_6};
        // A scene number outside 0..5 falls back to the first cup room, which keeps the array
        // index in range: 2 shows m_room_cup_3 and 6 shows m_room_cup_1.
        setShown(rooms[m_scaneId >= 0 && m_scaneId < 6 ? m_scaneId : 0], true);
        match->m_aiInd = ind;
    }
    if (m_PublicView) m_PublicView->gameObject().setActive(false);
    setMenuShown(false);
    if (match) {
        match->gameObject().setActive(true);
        // addAi follows the write to m_aiInd, so the opponent number passed in is already in place
        // when it runs.
        match->addAi();
        ReplayRecorder::nextStart(Replay::Start::Cup, m_scaneId);
        match->startGameView();
    }
    gm.OnPause();
    cameraToMatch();
}

// ---- other screens ------------------------------------------------------------------------

void MainMenuView::clickMatch() {
    if (!m_MatchView) {
        platform::Log::once(platform::LogLevel::Warning, "menu.MatchView", "MainMenuView: no cup entry view");
        return;
    }
    m_MatchView->showView();
    hideView();
    report("主页-点击杯赛");
}

// Takes the same path as clickMatch, but without the log line and the analytics event.
void MainMenuView::clickMatchContinue() {
    if (!m_MatchView) return;
    m_MatchView->showView();
    hideView();
}

void MainMenuView::clickTurn() {
    // The menu hides and the event goes out only when the screen's operation succeeded.
    // clickMission and clickShop follow the same rule.
    if (openLater(m_TurnView, "TurnView", "showView")) {
        hideView();
        report("主页-点击转盘");
    }
}

void MainMenuView::clickMission() {
    if (openLater(m_MissionView, "MissionView", "showView")) {
        hideView();
        report("主页-点击任务");
    }
}

void MainMenuView::clickShop() {
    if (!m_isCanClick) return;
    // The lock is set before the touch gate is checked and lifts after 1.1 s even if no shop
    // opens. clickStartGame honours it too, so a quick second tap cannot start a match over the
    // opening shop.
    m_isCanClick = false;
    invoke(&MainMenuView::resetClick, 1.1f);
    if (!m_isCanTouch) return;
    // The text has to match the entry in the shop's method table: ShowView here, where the other
    // screens use showView.
    if (openLater(m_ShopView, "ShopView", "ShowView")) {
        hideView();
        if (m_MainGameView && m_MainGameView->m_rg_CameraOrbit) m_MainGameView->m_rg_CameraOrbit->ShowShopPlayer();
        report("主页-点击商店");
    }
}

void MainMenuView::resetClick() { m_isCanClick = true; }

void MainMenuView::showTips() { openLater(m_TipsView, "TipsView", "showView"); }

void MainMenuView::skipMarket() {
    report("评分跳转");
    if (UserInfo* user = profile()) user->m_isClickSkip = true;
    GameManager::Instance().OnPause();
    AndroidControl::Instance().CallAndroidSkipMarketFunc("skipMarket");
}

void MainMenuView::showSkip() {
    if (m_skipView) m_skipView->showView();
}

void MainMenuView::clickLeague() {
    // The gate applies to taps only: showNext opens the same card through showLvView directly.
    if (!m_isCanTouch) return;
    showLvView();
}

void MainMenuView::showLvView() {
    if (m_LvView) m_LvView->showView();
}

void MainMenuView::clickUpdate() { ApiFunctions::openStorePage(); }

// ---- the account's popups -----------------------------------------------------------------

void MainMenuView::onVersionChecked(bool sameVersion) {
    if (sameVersion) showDailyRewardPopup();
    else showForceUpdatePopup();
}

void MainMenuView::showForceUpdatePopup() {
    if (m_forceUpdatePopup) {
        m_forceUpdatePopup->setActive(true);
    } else {
        platform::Log::once(platform::LogLevel::Info, "menu.forceUpdatePopup",
                            "MainMenuView: no forced-update popup in this scene");
    }
}

void MainMenuView::showDailyRewardPopup() {
    // The panel in it removes the popup whenever it finds nothing due.
    if (platform::GameObject* popup = m_dailyRewardPopup.get()) {
        popup->setActive(true);
    } else {
        platform::Log::once(platform::LogLevel::Info, "menu.dailyRewardPopup",
                            "MainMenuView: no daily reward is due; the daily-reward popup stays closed");
    }
}

void MainMenuView::reflushRole() {
    if (m_MainGameView) m_MainGameView->addPlayer();
}

void MainMenuView::reflushBall() {
    if (m_MainGameView) m_MainGameView->addBall();
}

// ---- league progress ----------------------------------------------------------------------

void MainMenuView::reflushTp() {
    GameManager& gm = GameManager::Instance();
    // The badges are set from GameManager's answers at this moment, so they change only when this
    // method runs again.
    setShown(m_shopFlog, gm.canBuy());
    setShown(m_missionFlog, gm.canMission());
    const int max = gm.getLeagueMax();
    const UserInfo* user = profile();
    const int step = user ? user->m_leagueLvStep : 0;
    if (m_leagueSliderTxt) m_leagueSliderTxt->setText(std::to_string(step) + "/" + std::to_string(max));
    // The slider takes a fraction: step 2 of 5 gives 0.4, and a max of 0 gives 0 instead of a
    // division by zero. It glides there in 0.5 s, while the text changes at once.
    if (m_leagurSlider)
        platform::tween::value(*m_leagurSlider, max > 0 ? static_cast<float>(step) / static_cast<float>(max) : 0.0f,
                               0.5f);
}

void MainMenuView::reflushCup() {
    // Without a trophy picture the method ends here, so m_rankTxt is not updated either.
    if (!m_upgradeCupView) return;
    const UserInfo* user = profile();
    if (auto sprite = ResourcesLoad::Load<platform::Sprite>(CupView::trophyPath(user ? user->m_leagueLv : 0)))
        m_upgradeCupView->setSprite(std::move(sprite));
    if (m_rankTxt) m_rankTxt->setText(GameManager::Instance().getLeagueStr());
}

void MainMenuView::showNext() {
    GameManager& gm = GameManager::Instance();
    // Read before addLeagueLv, which can move the player to a rank with another length. On a
    // rank-up the full bar then shows the finished rank, say 5/5.
    const int max = gm.getLeagueMax();
    // True is the rank-up path: the bar fills, the banner opens and the method returns before the
    // rating prompt and the level card are reached.
    if (gm.addLeagueLv(1)) {
        if (m_leagueSliderTxt) m_leagueSliderTxt->setText(std::to_string(max) + "/" + std::to_string(max));
        if (m_leagurSlider) platform::tween::value(*m_leagurSlider, 1.0f, 0.5f);
        setShown(m_upgradeView, true);
        if (m_upgradeBtn) {
            m_upgradeBtn->gameObject().setActive(true);
            // The button starts transparent, waits 0.5 s and fades in over another 0.5 s, so it is
            // fully visible 1 s after the rank-up.
            m_upgradeBtn->setColor(platform::Color{1, 1, 1, 0});
            platform::tween::sequence()
                .setTarget(m_upgradeBtn->gameObject())
                .appendInterval(0.5f)
                .append(platform::tween::fade(*m_upgradeBtn, 1.0f, 0.5f));
        }
        // Blocks the league, cup, shop and level card taps; without clickUpGrade or initGame
        // afterwards they would stay blocked.
        m_isCanTouch = false;
        return;
    }
    reflushTp();
    const UserInfo* user = profile();
    // The same counter value, 3, makes CupView and LvView offer the prompt when they close.
    if (user && user->m_missInd == 3) showSkip();
    // The card shows the opponent just beaten sliding out, so it opens once the win screen has
    // moved the league-win counter on, a frame later.
    invoke(&MainMenuView::showLvView, 0.0f);
}

void MainMenuView::clickUpGrade() {
    // Brings the bar down from full to the new rank's own step and total, which showNext left out.
    reflushTp();
    setShown(m_upgradeView, false);
    m_isCanTouch = true;
    if (m_CupView) m_CupView->showView();
    reflushCup();
}

// ---- match-time effects -------------------------------------------------------------------

void MainMenuView::onMatchStart() {
    // However a match was started, it is not played under the menu (whose PLAY sits where the
    // court's taps land).
    if (gameObject().activeSelf()) setMenuShown(false);
    // Nor under the daily-reward popup (started from the console or by the bot).
    setShown(m_dailyRewardPopup.get(), false);
    if (m_PublicView) m_PublicView->playEf();
    else platform::Log::once(platform::LogLevel::Info, "MainGameView.noTopBar", "MainGameView: no top bar");
}

void MainMenuView::onSmashShake() {
    if (m_CameraShark) m_CameraShark->doShark();
}

// The effect stays on until initGame hides it.
void MainMenuView::onMatchWon() { setShown(m_winEf, true); }

void MainMenuView::changeView() {
    // Flips between 0 and 1 to choose the layer that comes forward: going from 0 to 1 fades m_bg2
    // in and m_bg1 out.
    m_viewInd = (m_viewInd + 1) % 2;
    // drawBelowOne keeps k in 0..9, so n is 1..10; a draw of exactly 1 would have given picture
    // 11.
    const int k = static_cast<int>(std::floor(10 * drawBelowOne()));
    const int n = k + 1;
    // The picture after n, wrapping past the end: k 4 gives 6, and k 9 gives 11 and so 1.
    const int alternative = k + 2 > 10 ? 1 : k + 2;
    platform::SpriteRenderer* front = m_viewInd == 1 ? m_bg2 : m_bg1;
    platform::SpriteRenderer* back = m_viewInd == 1 ? m_bg1 : m_bg2;
    // A reference, so the chosen number is stored in the member and serves as the back number at
    // the next change. With 5 on the back layer, a draw of 5 becomes 6.
    int& frontInd = m_viewInd == 1 ? m_bgInd2 : m_bgInd1;
    const int backInd = m_viewInd == 1 ? m_bgInd1 : m_bgInd2;
    // The two layers never show the same picture.
    frontInd = n == backInd ? alternative : n;
    if (front) {
        if (auto sprite = ResourcesLoad::Load<platform::Sprite>("Texture/Ui/manu/bg/" + std::to_string(frontInd)))
            front->sprite = sprite;
        // The alpha is set to 0 first because the fade sets out from the current value. The back
        // layer is set to full white for the same reason.
        front->color = platform::Color{1, 1, 1, 0};
        front->gameObject().setActive(true);
        fadeSprite(*front, 1, 1);
    }
    if (back) {
        back->color = platform::Color::white();
        back->gameObject().setActive(true);
        fadeSprite(*back, 0, 1);
    }
}

void MainMenuView::showExpress(int state) {
    if (!m_expImg) return;
    platform::Transform& t = m_expImg->transform();
    m_expImg->gameObject().setActive(true);
    // The bubble starts tiny and 2 units low; the sequence below raises and enlarges it from
    // there.
    t.setLocalScale({0.01f, 0.01f, 0.01f});
    t.setLocalPosition({0, -2, 0});
    // i is 0..3, so both name lists need at least four entries. State 1 draws from m_expName1,
    // other values from m_expName2.
    const int i = static_cast<int>(std::floor(4 * drawBelowOne()));
    const std::string& name = state == 1 ? m_expName1[i] : m_expName2[i];
    if (auto sprite = ResourcesLoad::Load<platform::Sprite>("Texture/Ui/manu/" + name)) m_expImg->sprite = sprite;
    platform::Ref<platform::GameObject> bubble(&m_expImg->gameObject());
    // The bubble rises and grows to scale 2 in the first 0.1 s, rests until 1.5 s, shrinks until
    // 1.6 s and is then switched off. The callback holds a Ref because the object may be gone by
    // then.
    platform::tween::sequence()
        .setTarget(m_expImg->gameObject())
        .insert(0, platform::tween::localMoveY(t, 0, 0.1f).setEase(platform::Ease::OutSine))
        .insert(0, platform::tween::scale(t, 2.0f, 0.1f).setEase(platform::Ease::OutSine))
        .insert(1.5f, platform::tween::scale(t, 0.0f, 0.1f))
        .insertCallback(1.6f, [bubble] {
            if (auto* b = bubble.get()) b->setActive(false);
        });
}

void MainMenuView::showFailExpress(int state) {
    if (!m_expFailImg) return;
    AiView* ai = m_MainGameView ? m_MainGameView->m_aiView.get() : nullptr;
    if (state == 1) {
        // With no opponent there is no place for the mark, so it keeps its present state.
        if (!ai) return;
        // The mark goes 2.1 units above the opponent's position at the time of the call, and it is
        // moved before it is shown.
        m_expFailImg->transform().setPosition(ai->transform().position() + platform::Vec3{0, 2.1f, 0});
        m_expFailImg->setActive(true);
    } else {
        m_expFailImg->setActive(false);
    }
}

const platform::MethodTable& MainMenuView::methods() const {
    // These texts are what a call by name looks up, so renaming a method means deciding whether
    // its entry stays. Listener methods such as onMatchStart have no entry and cannot be reached
    // this way.
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("clickStartGame", &MainMenuView::clickStartGame),
                                  platform::method("clickMatch", &MainMenuView::clickMatch),
                                  platform::method("clickMatchContinue", &MainMenuView::clickMatchContinue),
                                  platform::method("clickTurn", &MainMenuView::clickTurn),
                                  platform::method("clickMission", &MainMenuView::clickMission),
                                  platform::method("clickShop", &MainMenuView::clickShop),
                                  platform::method("clickUpGrade", &MainMenuView::clickUpGrade),
                                  platform::method("showTips", &MainMenuView::showTips),
                                  platform::method("skipMarket", &MainMenuView::skipMarket),
                                  platform::method("clickLeague", &MainMenuView::clickLeague),
                                  platform::method("clickUpdate", &MainMenuView::clickUpdate),
                                  platform::method("showForceUpdatePopup", &MainMenuView::showForceUpdatePopup),
                                  platform::method("showDailyRewardPopup", &MainMenuView::showDailyRewardPopup),
                                  platform::method("initGame", &MainMenuView::initGame),
                                  platform::method("showView", &MainMenuView::showView),
                                  platform::method("hideView", &MainMenuView::hideView),
                                  platform::method("reflushTp", &MainMenuView::reflushTp),
                                  platform::method("reflushCup", &MainMenuView::reflushCup),
                                  platform::method("showNext", &MainMenuView::showNext),
                                  platform::method("clickStartCupGame", &MainMenuView::clickStartCupGame),
                                  platform::method("showSkip", &MainMenuView::showSkip),
                                  platform::method("reflushRole", &MainMenuView::reflushRole),
                                  platform::method("reflushBall", &MainMenuView::reflushBall),
                                  platform::method("resetClick", &MainMenuView::resetClick),
                                  platform::method("playEf", &MainMenuView::playEf),
                                  platform::method("showLvView", &MainMenuView::showLvView),
                                  platform::method("changeView", &MainMenuView::changeView),
                                  platform::method("showExpress", &MainMenuView::showExpress),
                                  platform::method("showFailExpress", &MainMenuView::showFailExpress),
                              });
    return table;
}
