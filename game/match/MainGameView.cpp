/*
 * Runs a match as a chain of timed steps: set-up, VS intro, a frozen start released by a tap, the
 * rally, its decision, then the next set-up or the result screen. Court objects queue events
 * through report(), and applyRules() turns them into rule calls after the physics step. The steps
 * follow one another through invoke() names and tween callbacks, while m_isStartGame, m_isDown,
 * m_isEnd and m_matchDecided say which ones may act. Points are kept in GameManager, whose answer
 * to addPoint() decides whether another rally follows. Ball and characters are spawned anew for
 * each rally, so they are held by Ref and checked at each use.
 */
#include "game/match/MainGameView.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AndroidControl.h"
#include "game/match/AiHandView.h"
#include "game/match/AiTopHandView.h"
#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MatchConsole.h"
#include "game/match/MatchListener.h"
#include "game/match/PauseView.h"
#include "game/match/PlayerHandView.h"
#include "game/match/PlayerTopHandView.h"
#include "game/match/PlayerView.h"
#include "game/match/ReplayRecorder.h"
#include "game/match/ResultScreen.h"
#include "game/match/WallFwView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/resources/AudioManager.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/BackKey.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameOptions.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

using platform::Log;
using platform::LogLevel;
using platform::Vec3;

namespace {

platform::Ref<MainGameView> s_live;  // the view awoken last, for scenes without a menu

// Takes null, so callers can pass scene references that were left empty.
void setShown(platform::GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}

// Switches the whole object the component sits on, not just the component.
void setShown(platform::Component* c, bool shown) {
    if (c) c->gameObject().setActive(shown);
}

platform::GameObject* spawn(const std::string& path, platform::Transform* parent) {
    auto prefab = ResourcesLoad::Load<platform::Prefab>(path);
    if (!prefab) return nullptr;  // the loader has logged the missing path
    return prefab->instantiate(parent);
}

// When the sprite can't be loaded the renderer keeps its previous picture instead of going blank.
void setPicture(platform::SpriteRenderer* renderer, const std::string& path) {
    if (!renderer) return;
    if (auto sprite = ResourcesLoad::Load<platform::Sprite>(path)) renderer->sprite = sprite;
}

}  // namespace

MainGameView* MainGameView::get() { return s_live.get(); }

// listener() hands the pointer out only while `owner` is alive, so a listener set with a null
// owner is never called.
void MainGameView::setListener(MatchListener* listener, platform::Object* owner) {
    m_listener = listener;
    m_listenerOwner = owner;
}

// Pads to two digits: 9 gives "ball_09", 10 gives "ball_10".
std::string MainGameView::ballPath(int n) {
    return (n <= 9 ? "Prefab/Game/ball_0" : "Prefab/Game/ball_") + std::to_string(n);
}

// 30 and 60 both give 30, and 31 gives 1. Expects k of 0 or more, because % keeps the sign of a
// negative k.
int MainGameView::aiModel(int k) {
    int i = k % 30;
    return i == 0 ? 30 : i;
}

void MainGameView::awake() {
    s_live = this;
    match::registerMatchConsole();
    // The hook captures `this`, so it must not outlive the view; onDestroy() removes it by the id
    // kept here.
    m_ruleHook = gameObject().engine().addHook(
        platform::Phase::PhysicsStep, [this] { applyRules(); }, kRuleStepOrder);
}

void MainGameView::onDestroy() {
    // Cleared only if it still points here: a view that awoke later has already taken the place
    // and must keep it.
    if (s_live.get() == this) s_live = nullptr;
    gameObject().engine().removeHook(m_ruleHook);
}

// ---- the rule step ------------------------------------------------------------------------

void MainGameView::report(rally::Event event) {
    m_events.push_back(std::move(event));
    // Between frames (a test or a tool calling in) there is no step to wait for.
    if (!gameObject().engine().inFrame()) applyRules();
}

void MainGameView::applyRules() {
    if (m_events.empty()) return;
    // What applying reports in turn is applied after these, in the next step.
    std::vector<rally::Event> events;
    // The swap empties m_events before the loop. A report() made while an event is applied then
    // goes into the emptied vector; pushing into the one being walked could reallocate it and
    // leave `event` dangling.
    events.swap(m_events);
    for (rally::Event& event : events) {
        // Caught per event, so one that throws is logged and the rest of the batch is still
        // applied.
        try {
            applyOne(event);
        } catch (const std::exception& e) {
            Log::error(platform::strCat("MainGameView.applyRules failed: ", e.what()));
        }
    }
}

// Handles one event by the type the variant holds. Each object is fetched with get() and checked
// first, because it may have been destroyed between the report and this step, for instance by a
// set-up that emptied the containers; that part of the event is then dropped.
void MainGameView::applyOne(rally::Event& event) {
    // How a rally ends: the ball down on the floor or at rest, decided by its side of the net
    // (a second report of the same rally changes nothing), or the player's second smash (the
    // point a second later, and no floor contact scores meanwhile).
    if (auto* down = std::get_if<rally::BallDown>(&event)) {
        if (auto* ball = down->ball.get()) downBall(&ball->transform());
    } else if (std::holds_alternative<rally::SmashWin>(event)) {
        smashWin();
    }
    // How it is played: jumps end on the floor, limit volumes stop the running, the hands pass,
    // catch and strike the ball.
    else if (auto* landed = std::get_if<rally::Landed>(&event)) {
        if (auto* p = landed->player.get()) {
            p->m_isJump = false;
            p->DoDown();
        }
        if (auto* a = landed->ai.get()) a->m_isJump = false;
    } else if (auto* limit = std::get_if<rally::LimitCrossed>(&event)) {
        WallFwView* volume = limit->volume.get();
        platform::Collider* character = limit->character.get();
        // Entering passes (false, true) and leaving passes (true, false), so the two flags are
        // always opposite.
        if (volume && character) volume->setFlag(*character, !limit->entered, limit->entered);
    } else if (auto* smash = std::get_if<rally::SmashHandMet>(&event)) {
        if (PlayerHandView* hand = smash->hand.get()) {
            // Leaving is handled before the ball is looked up, so the hand still hears of it when
            // the ball no longer exists.
            if (!smash->entered) hand->ballLeft();
            else if (platform::Collider* ball = smash->ball.get()) hand->ballEntered(*ball);
        }
    } else if (auto* top = std::get_if<rally::TopHandMet>(&event)) {
        platform::Collider* ball = top->ball.get();
        if (!ball) return;
        // The event has room for both hands; each one that is set gets the ball.
        if (PlayerTopHandView* hand = top->player.get()) hand->passBall(*ball);
        if (AiTopHandView* hand = top->ai.get()) hand->passBall(*ball);
    } else if (auto* aiHand = std::get_if<rally::AiHandMet>(&event)) {
        AiHandView* hand = aiHand->hand.get();
        platform::Collider* ball = aiHand->ball.get();
        if (hand && ball) hand->strike(*ball);
    }
}

platform::GameObject* MainGameView::spawnEffect(const char* path, platform::Vec3 at, float life) {
    platform::GameObject* eff = spawn(path, m_effBg);
    if (!eff) return nullptr;
    eff->transform().setPosition(at);
    eff->transform().setLocalScale({1, 1, 1});
    // With `life` at 0 or less no timer is made, and the effect stays until emptyContainers()
    // clears m_effBg.
    if (life > 0) {
        platform::Ref<platform::GameObject> ref(eff);
        // The sequence is targeted at the effect rather than at the view, so the kill(*this) in
        // initGameView() is not aimed at it. The Ref covers an effect that emptyContainers()
        // removed before its time was up.
        platform::tween::sequence().setTarget(*eff).appendInterval(life).appendCallback([ref] {
            if (auto* e = ref.get()) {
                // Detached first, so m_effBg stops listing the effect whenever destroy() actually
                // frees it.
                e->transform().setParent(nullptr);
                platform::destroy(e);
            }
        });
    }
    return eff;
}

// ---- idle set-up --------------------------------------------------------------------------

void MainGameView::initGameView() {
    ReplayRecorder::get().left();
    // Drops named steps still waiting, such as startAni, nextRound or doSmashWin, which would
    // otherwise start a rally or score a point on the idle court.
    cancelInvoke();
    // The player's game speed is the match's: the idle court and the menu run at 1.
    platform::Time::setSpeed(1);
    // The result screen's 2 s delay is a pending step of the match being left too: a match
    // abandoned in those 2 s must not open (and pay) its result over the menu.
    platform::tween::kill(*this);
    // The add methods below empty their own containers; this call is what also clears leftover
    // effects.
    emptyContainers();
    setShown(m_vsBg, false);
    cameraHome();
    addBall();
    addPlayer();
    addAi();
    setShown(m_uiObjView, false);
    m_isEnd = false;
    // Keeps canPlay() false on the idle court until startAni() sets it. m_isDown has already been
    // cleared by addBall().
    m_isStartGame = false;
    m_matchDecided = false;
    m_obState = 0;
    crossFadeOb("ready");
    hidePause();
    setShown(m_efBg, false);

    // The points must be zero before flushScore() below reads them for the boards.
    GameManager& gm = GameManager::Instance();
    gm.m_userPoint = 0;
    gm.m_aiPoint = 0;

    flushScore();
    flushLadder();
}

void MainGameView::flushLadder() {
    GameManager& gm = GameManager::Instance();
    // Match number within the rank: units and tens, or a single digit in the tens slot.
    const int n = (gm.m_UserInfo ? gm.m_UserInfo->m_leagueLvStep : 0) + 1;
    // With m_leagueLvStep at 11, n is 12: the units slot shows num_level2 and the tens slot
    // num_level1. With the step at 8, n is 9, the units slot is hidden and the tens slot shows
    // num_level9.
    if (n > 9) {
        setShown(m_gameLvTxt1, true);
        setPicture(m_gameLvTxt1, "Texture/Ui/public/num_level" + std::to_string(n % 10));
        setPicture(m_gameLvTxt10, "Texture/Ui/public/num_level" + std::to_string(n / 10));
    } else {
        setShown(m_gameLvTxt1, false);
        setPicture(m_gameLvTxt10, "Texture/Ui/public/num_level" + std::to_string(n));
    }

    // Rank letters: only one is shown, in the slot of the text's length.
    const std::string t = gm.getLeagueStr();
    const int L = static_cast<int>(t.size());
    // The board moves 0.24 further towards negative x for each extra letter: x is -0.8 for one
    // letter and -1.28 for three.
    if (m_leagueBg) m_leagueBg->setLocalPosition({(L - 1) * -0.24f - 0.8f, 15.1f, 9.73f});
    platform::SpriteRenderer* slots[5] = {m_leagueTxt1, m_leagueTxt2, m_leagueTxt3, m_leagueTxt4, m_leagueTxt5};
    // All slots are hidden first, so a slot lit for an earlier rank of another length does not
    // stay on. An empty text leaves all five hidden.
    for (auto* s : slots) setShown(s, false);
    // Up to four letters, the last letter goes into the slot numbered like the length: a text of
    // three shows its third letter in slot 3. From five on, the fifth letter goes into slot 5.
    if (L >= 1 && L <= 4) {
        changeUi(t.back(), slots[L - 1]);
        setShown(slots[L - 1], true);
    } else if (L >= 5) {
        changeUi(t[4], slots[4]);
        setShown(slots[4], true);
    }
}

// ---- actors -------------------------------------------------------------------------------

void MainGameView::addBall() {
    removeAllChild(m_ballBg);
    const UserInfo* user = GameManager::Instance().m_UserInfo;
    // m_ballInd counts from 0 and the prefabs from 1, so index 0, or no user data, gives ball_01.
    const int n = (user ? user->m_ballInd : 0) + 1;
    platform::GameObject* ball = spawn(ballPath(n), m_ballBg);
    platform::Transform* point = m_isPlayerWon ? m_ballInitPos : m_ballInitPosForOponent;
    Log::info(m_isPlayerWon ? "Player Serve" : "Oponent Serve");
    // Cleared before the new ball is looked up, so a failed spawn leaves no reference to the ball
    // just removed.
    m_ballView = nullptr;
    if (ball) {
        if (point) ball->transform().setPosition(point->position());
        ball->transform().setLocalScale({1, 1, 1});
        m_ballView = ball->getComponentInChildren<BallView>(true);
        if (auto* b = m_ballView.get()) b->m_match = this;
    }
    // Opens the next rally for scoring: downBall() and smashWin() do nothing while this is true.
    // It is cleared even when no ball could be spawned.
    m_isDown = false;
}

void MainGameView::addPlayer() {
    removeAllChild(m_playerBg);
    const UserInfo* user = GameManager::Instance().m_UserInfo;
    const int role = user ? user->m_roleInd : 0;
    m_PlayerView = nullptr;
    platform::GameObject* obj = spawn("Prefab/Game/player_new_" + std::to_string(role), m_playerBg);
    if (!obj) return;
    if (m_playerInitPos) obj->transform().setPosition(m_playerInitPos->position());
    obj->transform().setLocalScale({1, 1, 1});
    obj->transform().setLocalEulerAngles({0, -15, 0});
    m_PlayerView = obj->getComponentInChildren<PlayerView>(true);
    if (auto* p = m_PlayerView.get()) {
        // Set before DoInit(), so the character already knows its match while it initialises.
        p->m_match = this;
        p->DoInit();
    }
}

void MainGameView::addAi() {
    removeAllChild(m_aiBg);
    GameManager& gm = GameManager::Instance();
    // A cup match uses the opponent picked in m_aiInd, a league match the user's m_missInd, or 1
    // without user data. aiModel() then folds the index into the 30 models, so 31 plays as model
    // 1.
    const int k = m_gameMode == 1 ? m_aiInd : (gm.m_UserInfo ? gm.m_UserInfo->m_missInd : 1);
    const int i = aiModel(k);
    // Written before the spawn, so the VS plate carries the right name even when the prefab is
    // missing.
    if (m_vsLeftTxt) m_vsLeftTxt->setText(gm.getAiName(i));
    m_aiView = nullptr;
    platform::GameObject* obj = spawn("Prefab/Game/ai_new_" + std::to_string(i), m_aiBg);
    if (!obj) return;
    if (m_aiInitPos) obj->transform().setPosition(m_aiInitPos->position());
    obj->transform().setLocalScale({1, 1, 1});
    obj->transform().setLocalEulerAngles({0, 10, 0});
    m_aiView = obj->getComponentInChildren<AiView>(true);
    if (auto* a = m_aiView.get()) {
        a->m_match = this;
        a->DoInit();
    }
}

// False on the idle court and through the intro, and again from the moment a rally is decided. The
// frozen clock is not part of the test: after startAni() this is already true while the game still
// waits for its tap.
bool MainGameView::canPlay() const { return !m_isEnd && m_isStartGame && !m_isDown; }

// ---- match start --------------------------------------------------------------------------

void MainGameView::startGameView() {
    // A match is played on a shown view: its overlay takes the taps and its timers run.
    if (!gameObject().activeSelf()) gameObject().setActive(true);
    platform::Time::setSpeed(GameOptions::Instance().gameSpeed());
    // Recorded from here (or, for a replay, its seed and clock taken).
    ReplayRecorder::get().begin(*this);
    m_matchStartTime = platform::Time::time();
    playStartEff();
    // Timed to the VS intro, whose panel is hidden after the same 2 s.
    invoke("startAni", 2);
    playEf();
    // The match starts on a freshly placed ball and pair, however long the court stood idle.
    addBall();
    addPlayer();
    addAi();
    platform::Engine::current().service<platform::PhysicsWorld>().settleBeforeNextStep();
    // The idle court was set up before the last win moved the ladder on: the board shows the
    // rank and match number of the match now starting.
    flushLadder();
}

void MainGameView::playStartEff() {
    setShown(m_vsBg, true);
    if (m_vsLogoBg) {
        m_vsLogoBg->setLocalScale({0, 0, 0});
        // The logo takes 0.3 + 1.4 + 0.3 = 2.0 s and the plates below 0.4 + 0.2 + 1.0 + 0.2 = 1.8
        // s, so both are done when m_vsBg is hidden at 2.0 s. Change these times together with the
        // startAni delay.
        platform::tween::sequence()
            .append(platform::tween::scale(*m_vsLogoBg, 1.0f, 0.3f))
            .appendInterval(1.4f)
            .append(platform::tween::scale(*m_vsLogoBg, 0.0f, 0.3f));
    }
    for (auto [plate, x] : {std::pair{m_vsLeft, -220.0f}, std::pair{m_vsRight, 220.0f}}) {
        if (!plate) continue;
        // Each plate starts and ends outside on its own side: the left one goes from -600 to -220
        // and back, the right one from 600 to 220 and back.
        const float out = x < 0 ? -600.0f : 600.0f;
        plate->setLocalPosition({out, 0, 0});
        platform::tween::sequence()
            .appendInterval(0.4f)
            .append(platform::tween::localMoveX(*plate, x, 0.2f))
            .appendInterval(1.0f)
            .append(platform::tween::localMoveX(*plate, out, 0.2f));
    }
    platform::Ref<MainGameView> self(this);
    platform::tween::sequence().setTarget(*this).appendInterval(2.0f).appendCallback([self] {
        if (auto* v = self.get()) setShown(v->m_vsBg, false);
    });
}

void MainGameView::playEf() {
    if (MatchListener* l = listener()) l->onMatchStart();
    else Log::once(LogLevel::Info, "MainGameView.noTopBar", "MainGameView: no top bar");
    m_pauseBtnSlide.play(m_LeftBtn1, -200, 0.6f);
}

void MainGameView::startAni() {
    setShown(m_uiObjView, true);
    m_isStartGame = true;
    if (auto* b = m_ballView.get()) b->starPlay();
    if (auto* a = m_aiView.get()) a->DoInit();
    if (auto* p = m_PlayerView.get()) p->DoInit();
    cameraTargetBall();
    flushScore();
    // Last, because it sets the time scale to 0: the rally stands fully prepared but still until
    // onTouchEnter() lets the clock run.
    TapToStart(false);
}

// Later rallies have no VS intro, so startAni() follows after 1 s instead of 2.
void MainGameView::startGameViewPri() { invoke("startAni", 1); }

// ---- rally decided ------------------------------------------------------------------------

void MainGameView::downBall(platform::Transform* ball) {
    if (m_isDown) return;
    if (!ball) {
        Log::warning("MainGameView.downBall: no ball given");
        return;
    }
    // Set before scoring, so that further reports of this rally return above; addBall() clears it
    // for the next one.
    m_isDown = true;
    // The ball's x picks the side: at -2.5 the player scores, at 2.5 the opponent does, and
    // exactly 0 also counts for the opponent.
    scoreRally(ball->position().x < 0, true);
}

void MainGameView::downBallCurrent() {
    auto* b = m_ballView.get();
    if (!b) {
        Log::warning("MainGameView.downBall: no ball in play");
        return;
    }
    downBall(&b->transform());
}

void MainGameView::smashWin() {
    if (m_isDown) return;
    // Set now although the point comes a second later: canPlay() turns false at once and a ball
    // reaching the floor meanwhile scores nothing.
    m_isDown = true;
    // Waits as a named step, so the cancelInvoke() in initGameView() also drops the point when the
    // match is left within that second.
    invoke("doSmashWin", 1);
}

// Goes straight to scoreRally(), since downBall() would return on the m_isDown that smashWin() has
// set. This path plays no crowd sound.
void MainGameView::doSmashWin() { scoreRally(true, false); }

// Books the point, sets the poses and the audience, then lets the answer of addPoint() steer the
// match. m_isPlayerWon chooses the next serve in addBall(), and m_obState the audience's way back
// in setUp().
void MainGameView::scoreRally(bool playerScores, bool crowdSound) {
    GameManager& gm = GameManager::Instance();
    PlayerView* player = m_PlayerView.get();
    AiView* ai = m_aiView.get();
    int answer;
    if (playerScores) {
        answer = gm.addPoint(1, 0);
        if (player) player->doWin();
        if (ai) ai->doFail();
        crossFadeOb("playleft");
        m_obState = 1;
        m_isPlayerWon = true;
    } else {
        answer = gm.addPoint(0, 1);
        if (player) player->doFail();
        if (ai) ai->doWin();
        crossFadeOb("playright");
        m_obState = 2;
        m_isPlayerWon = false;
    }
    if (crowdSound) AudioManager::PlayEffectAudio("wincrowd", false, false);
    actOnAnswer(answer);
    flushScore();
}

// 1 means the player has won the match, 2 that the opponent has; any other answer leads to another
// rally.
void MainGameView::actOnAnswer(int answer) {
    if (answer == 1) {
        endGame(true);
    } else if (answer == 2) {
        endGame(false);
        if (MatchListener* l = listener()) l->onMatchLost(true);
    } else {
        // Set here only when the match goes on: endGame() sets the flag itself and would return at
        // once if it were already true.
        m_isEnd = true;
        invoke("nextRound", 2);
    }
}

// ---- between rallies ----------------------------------------------------------------------

void MainGameView::nextRound() {
    cameraHome();
    // The flash is optional; without it the next rally is set up directly.
    if (!m_efBg) {
        setUp();
        return;
    }
    setShown(m_efBg, true);
    // Starts flat in y, so scaling to 1 opens the flash vertically.
    m_efBg->transform().setLocalScale({1, 0, 1});
    platform::Ref<MainGameView> self(this);
    // Open 0.2 s, hold 0.2 s, fade 0.2 s: setUp() runs 0.6 s after this call. Targeting the view
    // lets the kill(*this) in initGameView() stop the sequence, so a match that was left is not
    // set up again over the menu.
    platform::tween::sequence()
        .setTarget(*this)
        .append(platform::tween::scale(m_efBg->transform(), 1.0f, 0.2f).setEase(platform::Ease::Linear))
        .appendInterval(0.2f)
        .append(platform::tween::fade(*m_efBg, 0.0f, 0.2f).setEase(platform::Ease::Linear))
        .appendCallback([self] {
            if (auto* v = self.get()) v->setUp();
        })
        .setEase(platform::Ease::Linear);
}

void MainGameView::setUp() {
    setShown(m_efBg, false);
    emptyContainers();
    // The camera goes home before the new ball exists and is pointed at it further down, because
    // the ball it followed has just been removed.
    cameraHome();
    addBall();
    addPlayer();
    addAi();
    setShown(m_uiObjView, false);
    m_isEnd = false;
    m_isStartGame = false;
    hidePause();
    flushScore();
    startGameViewPri();
    cameraTargetBall();
    // Answers the pose set by scoreRally(): "playleft" is followed by "leftback", "playright" by
    // "rightback".
    crossFadeOb(m_obState == 1 ? "leftback" : m_obState == 2 ? "rightback" : "ready");
    // Readies the flash for the next nextRound(), which faded it to 0: the colour is set again,
    // and scale 0 keeps the active image out of sight.
    if (m_efBg) {
        setShown(m_efBg, true);
        m_efBg->setColor(platform::Color::white());
        m_efBg->transform().setLocalScale({0, 0, 0});
    }
}

// ---- end of match -------------------------------------------------------------------------

int MainGameView::resultCoins(bool isWin) const {
    if (m_gameMode == 1) return m_moneyVal;
    const float league = GameManager::Instance().getLvCoins();
    // A league value of 25 offers 25 for a win, and 12 for a loss (12.5 cut down).
    return static_cast<int>(isWin ? league : league * 0.5f);
}

void MainGameView::endGame(bool isWin) {
    // Also keeps a second call from queuing a second result screen.
    if (m_isEnd) return;
    m_isEnd = true;
    m_matchDecided = true;
    // Worked out now and carried by value, so nothing in the 2 s before the screen opens,
    // onMatchWon() included, can change the amount.
    const int coins = resultCoins(isWin);
    platform::Ref<MainGameView> self(this);
    platform::tween::sequence().setTarget(*this).appendInterval(2.0f).appendCallback([self, isWin, coins] {
        MainGameView* v = self.get();
        if (!v) return;
        Log::info(platform::strCat("MainGameView: match ", isWin ? "won" : "lost", ", ", coins, " coins offered"));
        if (ResultScreen* screen = isWin ? v->m_winView : v->m_failView) {
            screen->showResult(v->m_gameMode, coins);
        } else {
            // Without its screen the match simply ends here.
            Log::info("MainGameView: no result screen");
        }
    });
    PlayerView* player = m_PlayerView.get();
    AiView* ai = m_aiView.get();
    if (isWin) {
        if (player) player->doWin();
        if (ai) ai->doFail();
        // The camera is put back to its start before the victory turn begins; a loss leaves it
        // where it is.
        cameraHome();
        if (m_rg_CameraOrbit) m_rg_CameraOrbit->DoRotateWin();
        // Only a win is told here. actOnAnswer() tells the listener of a loss once endGame(false)
        // has returned.
        if (MatchListener* l = listener()) l->onMatchWon();
    } else {
        if (player) player->doFail();
        if (ai) ai->doWin();
    }
}

// Continues a lost match by taking one point back from the opponent: 3 becomes 2, and it never
// drops below 0. m_isEnd stays true until setUp() clears it.
void MainGameView::saveGame() {
    GameManager& gm = GameManager::Instance();
    gm.m_aiPoint = std::max(0, gm.m_aiPoint - 1);
    // Cleared so that update() accepts the pause and back keys again.
    m_matchDecided = false;
    nextRound();
    // The counterpart of the onMatchLost(true) sent when the match was lost: with false, play goes
    // on.
    if (MatchListener* l = listener()) l->onMatchLost(false);
}

// ---- input and displays -------------------------------------------------------------------

void MainGameView::clickPause() {
    if (m_PauseView) {
        // Handed over before showView(), so the dialog opens already knowing the mode.
        m_PauseView->m_gameMode = m_gameMode;
        m_PauseView->showView();
    } else {
        Log::once(LogLevel::Info, "MainGameView.noPause", "MainGameView: no pause dialog");
    }
    // The clock stops with or without a dialog. Without one, pauseShown() is false and the next
    // tap resumes through onTouchEnter().
    platform::Time::setTimeScale(0);
}

// Tests the whole hierarchy, so a dialog that is switched on under a hidden parent does not count
// as shown.
bool MainGameView::pauseShown() const { return m_PauseView && m_PauseView->gameObject().activeInHierarchy(); }

// Only hides the dialog; the time scale stays as it is.
void MainGameView::hidePause() {
    if (m_PauseView) m_PauseView->gameObject().setActive(false);
}

// Keeps button and clock in step: true hides the button and runs the game at scale 1, false
// freezes it at 0 and shows the button.
void MainGameView::TapToStart(bool start) {
    if (start) {
        setShown(m_tapToStartBtn, false);
        platform::Time::setTimeScale(1);
    } else {
        platform::Time::setTimeScale(0);
        setShown(m_tapToStartBtn, true);
    }
}

void MainGameView::onTouchEnter() {
    // The one way a tap reaches the match: it lets a frozen game run (but for a tap beside the
    // pause dialog's buttons: only the dialog's exits resume), and it jumps.
    if (!pauseShown()) TapToStart(true);
    if (auto* p = m_PlayerView.get()) p->DoJump();
}

void MainGameView::update() {
    // While the dialog is shown the back key is its own (it closes itself).
    if (pauseShown()) return;
    // Tests m_matchDecided rather than m_isEnd, which is also true in the pause between two
    // rallies, where pausing must still work. Returning before BackKey::take() leaves the key
    // press for the dialog or the result screen.
    if (m_matchDecided) return;
    // The pause key (P, a gamepad's start) pauses as the back key does.
    if (BackKey::take() || platform::Input::get().getActionDown(platform::Action::Pause)) clickPause();
}

void MainGameView::removeAllChild(platform::Transform* container) {
    if (!container) return;
    // A copy, because destroying or detaching children may change the container's own list while
    // the loop walks it.
    const std::vector<platform::Transform*> children = container->children();
    for (platform::Transform* c : children) platform::destroy(&c->gameObject());
}

void MainGameView::emptyContainers() {
    removeAllChild(m_ballBg);
    removeAllChild(m_playerBg);
    removeAllChild(m_aiBg);
    removeAllChild(m_effBg);
}

void MainGameView::flushScore() {
    const GameManager& gm = GameManager::Instance();
    // Each score has one picture of its own: 2 points load num_score2.
    setPicture(m_playerScoTxt, "Texture/Ui/public/num_score" + std::to_string(gm.m_userPoint));
    setPicture(m_aiScoTxt, "Texture/Ui/public/num_score" + std::to_string(gm.m_aiPoint));
}

void MainGameView::changeUi(char c, platform::SpriteRenderer* renderer) {
    static constexpr std::string_view kLetters = "FEDCBAS";
    // A letter outside the set leaves the slot's picture as it was; 'S' loads "Texture/Ui/shop/S".
    if (kLetters.find(c) == std::string_view::npos) return;
    setPicture(renderer, std::string("Texture/Ui/shop/") + c);
}

void MainGameView::crossFadeOb(const char* state) {
    if (m_ob) m_ob->crossFade(state, 0.01f);
}

void MainGameView::cameraHome() {
    if (m_rg_CameraOrbit && m_cameraInitPos) m_rg_CameraOrbit->setInitPos(m_cameraInitPos);
}

// The orbit gets the transform of this one ball, so a new ball needs a new call, as setUp() and
// startAni() make.
void MainGameView::cameraTargetBall() {
    if (auto* b = m_ballView.get(); b && m_rg_CameraOrbit) m_rg_CameraOrbit->SetTarget(&b->transform());
}

// ---- native-bridge poll -------------------------------------------------------------------

void MainGameView::onEnable() { invokeRepeating("IsAdCatch", 1, 6); }

// Cancels the poll by name, so match steps waiting on invoke() are not cancelled when the view is
// hidden.
void MainGameView::onDisable() { cancelInvoke("IsAdCatch"); }

// Runs 1 s after the view is enabled and then every 6 s. The callback holds a Ref because the
// answer may come after the view is gone.
void MainGameView::IsAdCatch() {
    platform::Ref<MainGameView> self(this);
    AndroidControl::Instance().CallAndroidFunc("isCatchAd", "", [self] {
        if (auto* v = self.get()) v->readyAd();
    });
}

const platform::MethodTable& MainGameView::methods() const {
    // Built once, on the first call, and shared by all instances. The names passed to invoke() and
    // invokeRepeating() above are entries here, so renaming one means changing its string at the
    // caller too. "downBall" is bound to downBallCurrent(), the form without an argument.
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("initGameView", &MainGameView::initGameView),
                                                 platform::method("startGameView", &MainGameView::startGameView),
                                                 platform::method("addBall", &MainGameView::addBall),
                                                 platform::method("addPlayer", &MainGameView::addPlayer),
                                                 platform::method("addAi", &MainGameView::addAi),
                                                 platform::method("canPlay", &MainGameView::canPlay),
                                                 platform::method("downBall", &MainGameView::downBallCurrent),
                                                 platform::method("smashWin", &MainGameView::smashWin),
                                                 platform::method("saveGame", &MainGameView::saveGame),
                                                 platform::method("clickPause", &MainGameView::clickPause),
                                                 platform::method("TapToStart", &MainGameView::TapToStart),
                                                 platform::method("onTouchEnter", &MainGameView::onTouchEnter),
                                                 platform::method("onTouchMove", &MainGameView::onTouchMove),
                                                 platform::method("onTouchClick", &MainGameView::onTouchClick),
                                                 platform::method("onTouchExit", &MainGameView::onTouchExit),
                                                 platform::method("flushScore", &MainGameView::flushScore),
                                                 platform::method("flushLadder", &MainGameView::flushLadder),
                                                 platform::method("playStartEff", &MainGameView::playStartEff),
                                                 platform::method("playEf", &MainGameView::playEf),
                                                 platform::method("startAni", &MainGameView::startAni),
                                                 platform::method("startGameViewPri", &MainGameView::startGameViewPri),
                                                 platform::method("endGame", &MainGameView::endGame),
                                                 platform::method("nextRound", &MainGameView::nextRound),
                                                 platform::method("doSmashWin", &MainGameView::doSmashWin),
                                                 platform::method("IsAdCatch", &MainGameView::IsAdCatch),
                                                 platform::method("readyAd", &MainGameView::readyAd),
                                                 platform::method("setBtnTp", &MainGameView::setBtnTp),
                                                 platform::method("showSuperView", &MainGameView::showSuperView),
                                                 platform::method("resultCoins", &MainGameView::resultCoins),
                                             });
    return table;
}
