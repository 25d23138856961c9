/*
 * Shows the pause dialog with the buttons that fit the kind of match and carries out the player's
 * choice. Every way out runs resumeAndHide first, which restores the time scale. Restart, quit and
 * give-up then drop the pending result before they touch the match, while a plain close leaves it
 * in place. Freezing the game and setting m_gameMode are up to the caller, and must be done around
 * showView.
 */
#include "game/match/PauseView.h"

#include "game/ads/AndroidControl.h"
#include "game/match/MainGameView.h"
#include "game/match/MatchExits.h"
#include "game/services/ApiFunctions.h"
#include "game/shell/BackKey.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"

namespace {
void setShown(platform::GameObject* go, bool on) {
    if (go) go->setActive(on);
}

void useTools(const char* event) { AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", event); }
}  // namespace

void PauseView::showView() {
    // Noted for update(), which ignores the pause action during this frame.
    m_shownFrame = platform::Time::frameCount();
    gameObject().setActive(true);
    // All three buttons are hidden first because the dialog is reused: one left on from an earlier
    // match of the other kind would otherwise stay visible.
    setShown(m_resBtn, false);
    setShown(m_quiteBtn, false);
    setShown(m_giveupBtn, false);
    if (m_gameMode == 1) {
        setShown(m_giveupBtn, true);
    } else {
        setShown(m_resBtn, true);
        setShown(m_quiteBtn, true);
    }
}

void PauseView::resumeAndHide() {
    platform::Time::setTimeScale(1);
    gameObject().setActive(false);
}

// Leaves the match view's tweens alone, so a result that was waiting when the game was paused
// still opens after play resumes.
void PauseView::clickClose() { resumeAndHide(); }

void PauseView::dropPendingResult() {
    // Paused in the two seconds between the deciding point and the result screen: the match is
    // being left, so its result must not open later over the menu or the restarted match (and be
    // paid for as well as the match played again).
    if (auto* match = MainGameView::get()) platform::tween::kill(*match);
}

void PauseView::clickRestart() {
    ApiFunctions::reportGamePlayed();
    resumeAndHide();
    // Must come before startGameView. The kill takes in whatever tweens target the match view, so
    // running it afterwards could also remove those of the new match.
    dropPendingResult();
    if (auto* match = MainGameView::get()) {
        // The view is put back to idle before the new match starts, so nothing from the abandoned
        // one carries over.
        match->initGameView();
        match->startGameView();
    } else {
        platform::Log::once(platform::LogLevel::Warning, "PauseView.noMatch", "PauseView: no match view to restart");
    }
}

void PauseView::clickQuite() {
    resumeAndHide();
    dropPendingResult();
    MatchExits::leaveMatch();
    MatchExits::showMenu();
    useTools("主页插屏");
}

void PauseView::clickGiveUp() {
    resumeAndHide();
    dropPendingResult();
    MatchExits::leaveMatch();
    MatchExits::showMenu();
    // Sent after the match is left and the menu is back, so a cup screen reacting to the loss
    // finds the menu already in place.
    MatchExits::cupResult(false);
    useTools("杯赛放弃插屏");
}

void PauseView::playEf() {
    platform::Transform* parts[] = {m_ScaleView1, m_ScaleView2, m_ScaleView3, m_ScaleView4, m_ScaleView5};
    // Start times in seconds, paired by index with `parts`. Each part grows for 0.2 s, so the last
    // one starts at 0.15 and the whole entry is over at 0.35. A missing part is skipped without
    // moving the times of the others.
    const float starts[] = {0, 0.05f, 0.1f, 0.1f, 0.15f};
    auto seq = platform::tween::sequence();
    for (int i = 0; i < 5; ++i) {
        if (!parts[i]) continue;
        // Zeroed right away, not when its tween begins, so a later part is not seen at full size
        // while it waits.
        parts[i]->setLocalScale({0, 0, 0});
        seq.insert(starts[i], platform::tween::scale(*parts[i], 1.0f, 0.2f));
    }
}

void PauseView::update() {
    // Opened this very frame by the pause key: the same press does not close it again.
    if (BackKey::take() ||
        (platform::Time::frameCount() != m_shownFrame && platform::Input::get().getActionDown(platform::Action::Pause)))
        clickClose();
}

const platform::MethodTable& PauseView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("showView", &PauseView::showView),
                                                 platform::method("clickClose", &PauseView::clickClose),
                                                 platform::method("clickRestart", &PauseView::clickRestart),
                                                 platform::method("clickQuite", &PauseView::clickQuite),
                                                 platform::method("clickGiveUp", &PauseView::clickGiveUp),
                                                 platform::method("playEf", &PauseView::playEf),
                                             });
    return table;
}
