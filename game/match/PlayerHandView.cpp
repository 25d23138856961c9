/*
 * Catches the ball in the smash hand and strikes it down. Trigger contacts are not acted on here:
 * they are reported to the match, whose rule step calls back ballEntered or ballLeft. Two flags
 * steer the catch: m_canHand lets a ball be held, and m_doHand marks that the strike has come, so
 * a ball arriving late is hit at once. handBall does the strike and, on a repeated smash,
 * schedules HandWin to report the win.
 */
#include "game/match/PlayerHandView.h"

#include "game/ads/AndroidControl.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/MatchListener.h"
#include "game/match/PlayerView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/resources/AudioManager.h"
#include "game/shell/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

using platform::Vec3;

void PlayerHandView::awake() {
    m_Ball = nullptr;
    owner();
}

// Looked up on first need and then kept. It can still be null when no PlayerView is above the
// hand, so callers check it.
PlayerView* PlayerHandView::owner() {
    if (!m_PlayerView) m_PlayerView = getComponentInParent<PlayerView>();
    return m_PlayerView;
}

void PlayerHandView::handBall() {
    // Set before the test for a ball, so that a strike with an empty hand still leaves the flag up
    // for ballEntered to use.
    m_doHand = true;
    BallView* ball = m_Ball.get();
    if (!ball) return;
    PlayerView* player = owner();
    // Stops the ball's tweens before it is placed, so that a pull into the palm does not work
    // against the strike.
    platform::tween::pause(ball->gameObject());
    platform::Rigidbody* body = ball->m_body;
    ball->transform().setPosition(transform().position());
    if (body) {
        // The ball starts from rest, so its earlier motion does not bend the smash.
        body->setVelocity({0, 0, 0});
        const Vec3 b = ball->transform().position();
        const float r = platform::Random::shared().value();
        // Pushed from behind and above: down into the opponent's half.
        body->addExplosionForce(6000, {b.x + 0.6f, b.y + 0.4f + 0.2f * r, b.z}, 10);
    }
    ball->onFire();
    MainGameView* match = player ? player->m_match.get() : nullptr;
    MatchListener* listener = match ? match->listener() : nullptr;
    if (listener) listener->onSmash(1);
    if (player) player->speedHand();
    AudioManager::PlayEffectAudio("impact", false, false);
    AudioManager::PlayEffectAudio("huanhu", false, false);
    if (player) {
        ++player->m_handNum;
        player->m_isCanHand = false;
        // The count has just been raised: going from 0 to 1 is a plain smash, from 1 to 2 wins the
        // rally. The win waits 0.1 s so the strike is seen first.
        if (player->m_handNum > 1) invoke(&PlayerHandView::HandWin, 0.1f);
    }
    AndroidControl::Instance().PlayShock(100);
    // Let go only after the strike, so the hand is free for another catch and a second call of
    // handBall finds nothing to hit.
    m_Ball = nullptr;
    if (listener) listener->onSmashShake();
}

void PlayerHandView::HandWin() {
    PlayerView* player = owner();
    MainGameView* match = player ? player->m_match.get() : nullptr;
    if (!match) return;
    match->spawnEffect("Prefab/effect/effect_slowmotionblast", player->transform().position(), 0);
    if (match->m_rg_CameraOrbit) match->m_rg_CameraOrbit->DoRotateCenter();
    match->report(rally::SmashWin{});
}

void PlayerHandView::onTriggerEnter(platform::Collider& other) {
    // PlantView changes the ball's tag when it touches the floor, so a ball that is already down
    // is not reported.
    if (!other.gameObject().compareTag(Tags::kBall)) return;
    PlayerView* player = owner();
    if (MainGameView* match = player ? player->m_match.get() : nullptr)
        match->report(rally::SmashHandMet{this, &other, true});
}

void PlayerHandView::onTriggerExit(platform::Collider& other) {
    if (!other.gameObject().compareTag(Tags::kBall)) return;
    PlayerView* player = owner();
    if (MainGameView* match = player ? player->m_match.get() : nullptr)
        match->report(rally::SmashHandMet{this, &other, false});
}

void PlayerHandView::ballEntered(platform::Collider& other) {
    platform::GameObject& obj = other.gameObject();
    auto* ball = obj.getComponentInParent<BallView>();
    if (!ball) return;
    if (m_canHand) {
        // One ball at a time: while one is held, further contacts do not restart the pull.
        if (m_Ball.get()) return;
        // Caught: the ball is drawn into the palm and held there until the strike.
        platform::tween::move(ball->transform(), transform().position(), 0.15f);
        if (ball->m_body) ball->m_body->setVelocity({0, 0, 0});
        m_Ball = ball;
    } else if (m_doHand) {
        // Late arrival between strike and close: struck at once.
        if (ball->m_body) ball->m_body->setVelocity({0, 0, 0});
        m_Ball = ball;
        handBall();
        // Cleared after the call because handBall itself sets it to true. Cleared earlier, the
        // flag would stay up and the next ball would be struck as well.
        m_doHand = false;
    }
}

void PlayerHandView::ballLeft() {
    // Leaving also closes the hand, so the same ball cannot be caught again by drifting back in.
    m_canHand = false;
    m_Ball = nullptr;
}

const platform::MethodTable& PlayerHandView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("handBall", &PlayerHandView::handBall),
                                                 platform::method("HandWin", &PlayerHandView::HandWin),
                                             });
    return table;
}
