/*
 * Runs one cup's screen as a loop. Opening it has MatchManager prepare the cup record, and the
 * current stage is drawn from that record. Play hides the screen and has the menu start the match,
 * and the result returns over the event bus as a bool. MatchManager then moves the cup on, and
 * either the next stage is drawn or a banner goes up with a delayed call that closes the cup and
 * pays out. Between such a banner and its delayed call `ending_` is true, which blocks new matches
 * and further results. The stage index `m_loopInd` is 0 to 2 for the groups and 3 to 5 for the
 * knock-out.
 */
#include "game/career/MatchCupView.h"

#include <string>

#include "game/ads/AndroidControl.h"
#include "game/career/CourtCover.h"
#include "game/career/MainMenuView.h"
#include "game/career/MatchManager.h"
#include "game/career/MatchView.h"
#include "game/career/PublicView.h"
#include "game/match/MainGameView.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Text.h"

namespace {

/// The banners stay up this long before the cup ends: the defeat after the groups 3 s, any other
/// end 2 s; the qualification banner 1 s.
constexpr float kGroupsOutSeconds = 3;
constexpr float kEndSeconds = 2;
constexpr float kNextSeconds = 1;
/// The tables re-sort this long after they appear, so the player sees them move.
constexpr float kSortDelay = 0.5f;

void report(const std::string& event) { AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", event); }

// A null pointer is skipped, so a layout that lacks an element still draws the rest; `write` does
// the same for texts.
void show(platform::GameObject* go, bool shown) {
    if (go) go->setActive(shown);
}

void write(platform::Text* t, const std::string& text) {
    if (t) t->setText(text);
}

}  // namespace

// `loopInd` is the index after the last result has been taken, so it is one past the stage of a
// defeat in stage 3 or 4. The casts drop fractions: a ticket of 500 gives 500, 250 or 100 for
// indexes 5, 4 and 3, and a ticket of 7 gives 7, 3 or 1.
int MatchCupView::consolation(int loopInd, int ticket) {
    switch (loopInd) {
        case 5: return ticket;                          // beaten in stage 4 or in the final
        case 4: return static_cast<int>(0.5 * ticket);  // beaten in stage 3
        case 3: return static_cast<int>(0.2 * ticket);  // out after the group stages
        default: return 0;
    }
}

// ---- life --------------------------------------------------------------------------------

void MatchCupView::awake() {
    ViewBase<MatchCupView>::awake();
    Engine::EventsMgr::Instance().AttachEvent(GameEvents::kCupMatchResult,
                                              Engine::CommonEvent::bind(this, &MatchCupView::onCupMatchResult));
    // Tells `onDestroy` that there is a handler to take off; without `awake` it leaves the bus
    // alone.
    listening_ = true;
}

void MatchCupView::onEnable() { CourtCover::set(*this, true); }

void MatchCupView::onDisable() { CourtCover::set(*this, false); }

void MatchCupView::onDestroy() {
    if (!listening_) return;
    listening_ = false;
    auto& bus = Engine::EventsMgr::Instance();
    // A relaunch forgets the bus before the scene goes: nothing is left to detach then.
    if (bus.handlerCount(GameEvents::kCupMatchResult) > 0)
        bus.DetachEvent(GameEvents::kCupMatchResult, Engine::CommonEvent::bind(this, &MatchCupView::onCupMatchResult));
}

// The pointer form of `any_cast` yields null on a mismatch instead of throwing. The type must be
// exactly bool: an int 1 is not converted but logged as an error.
void MatchCupView::onCupMatchResult(std::any data) {
    if (const bool* won = std::any_cast<bool>(&data)) matchResult(*won);
    else platform::Log::error("MatchCupView: a cup result without a bool");
}

// Switches the screen and the top bar's layout together. Showing also hides the menu, but hiding
// does not bring it back: the caller decides what comes next, a match, the entry view or the menu.
// Without a menu the bar is out of reach and just the screen itself is switched.
void MatchCupView::setShown(bool shown) {
    gameObject().setActive(shown);
    MainMenuView* menu = MainMenuView::get();
    if (shown && menu) menu->hideView();
    if (PublicView* bar = menu ? menu->m_PublicView : nullptr) bar->setShowTp(shown ? 1 : 0);
}

void MatchCupView::hideView() { setShown(false); }

// ---- opening and drawing --------------------------------------------------------------------

void MatchCupView::showView() {
    setShown(true);
    // The round labels go in before `initData`, because the redraw there puts team names over
    // them, and just in the round being played. Opened at index 4, the four middle slots get names
    // while the other two rounds keep "1/8" and "1/2".
    for (auto* slot : m_round1Name) write(slot, "1/8");
    for (auto* slot : m_round2Name) write(slot, "1/4");
    for (auto* slot : m_round3Name) write(slot, "1/2");
    initData();
    show(m_resultBg, false);
    show(m_nextBg, false);
    show(m_faileBg, false);
    playEf();
    GameManager::Instance().OnPause();
}

void MatchCupView::initData() {
    MatchManager::Instance().randMatchInfo(m_matchInd);
    reflush();
}

void MatchCupView::hideHighlights() {
    for (auto& group : m_teamBg)
        for (auto* row : group) show(row, false);
    for (auto* slot : m_round1Bg) show(slot, false);
    for (auto* slot : m_round2Bg) show(slot, false);
    for (auto* slot : m_round3Bg) show(slot, false);
}

// Clears both pages and the highlights, then draws the page of the current stage. An index outside
// 0 to 5 leaves both pages hidden. The highlight must come after `hideHighlights`, which would
// otherwise switch it off again.
void MatchCupView::reflush() {
    MatchManager& mm = MatchManager::Instance();
    const MatchListInfo& c = mm.cup(m_matchInd);
    const int s = c.m_loopInd;
    show(m_bg1, false);
    show(m_bg2, false);
    hideHighlights();
    if (s > 2) showToonBg(mm.getOpponSelfInd(m_matchInd));
    if (s >= 0 && s <= 2) {
        show(m_bg1, true);
        for (int p = 0; p < MatchManager::kTeams; ++p) {
            // `p` is a place in the tables and `team` the index of the team standing there. Place
            // 6 is drawn at [1][2], the third row of the second group.
            const int team = MatchManager::groupPlace(c, p);
            write(m_teamName[static_cast<std::size_t>(p / 4)][static_cast<std::size_t>(p % 4)],
                  mm.getMatchUserName(m_matchInd, team));
            write(m_teamSrc[static_cast<std::size_t>(p / 4)][static_cast<std::size_t>(p % 4)],
                  mm.getMatchUserSrc(m_matchInd, team));
        }
        // At index 0 the tables stay in place order and the player's row is lit at once. At 1 and
        // 2 no row is lit until `sortTeam` runs, since the player's row may change with the
        // sorting.
        if (s == 0) showGroupBg(mm.getGroupSelfInd(m_matchInd));
        else invoke(&MatchCupView::sortTeam, kSortDelay);
        return;
    }
    auto names = [&](int round, auto& slots) {
        show(m_bg2, true);
        // `elimSlot` counts slots from 1 and the arrays from 0, hence the `+ 1`: in round 1, `k`
        // runs from 0 to 7 for slots 1 to 8.
        for (std::size_t k = 0; k < slots.size(); ++k)
            write(slots[k], mm.getMatchUserName(m_matchInd, MatchManager::elimSlot(c, round, static_cast<int>(k) + 1)));
    };
    if (s == 3) names(1, m_round1Name);
    else if (s == 4) names(2, m_round2Name);
    else if (s == 5) names(3, m_round3Name);
}

// Rewrites the four tables in the order `sortedGroup` returns, which holds team indexes, best read
// as "row n shows team order[n]". The highlight follows the team, not the place: if the player's
// team comes second in group 3, `m_teamBg[2][1]` lights. Rows are cleared first so that a repeated
// call cannot leave an old one lit.
void MatchCupView::sortTeam() {
    MatchManager& mm = MatchManager::Instance();
    const MatchListInfo& c = mm.cup(m_matchInd);
    for (auto& group : m_teamBg)
        for (auto* row : group) show(row, false);
    for (int g = 1; g <= 4; ++g) {
        const auto gi = static_cast<std::size_t>(g - 1);
        const std::array<int, 4> order = MatchManager::sortedGroup(c, g);
        for (std::size_t n = 0; n < 4; ++n) {
            write(m_teamName[gi][n], mm.getMatchUserName(m_matchInd, order[n]));
            write(m_teamSrc[gi][n], mm.getMatchUserSrc(m_matchInd, order[n]));
            if (order[n] == c.m_selfInd) show(m_teamBg[gi][n], true);
        }
    }
}

void MatchCupView::showGroupBg(int ind) {
    if (ind < 0 || ind >= MatchManager::kTeams) return;
    // Place 13 lights [3][1], the second row of the fourth group.
    show(m_teamBg[static_cast<std::size_t>(ind / 4)][static_cast<std::size_t>(ind % 4)], true);
}

void MatchCupView::showToonBg(int ind) {
    const int s = MatchManager::Instance().cup(m_matchInd).m_loopInd;
    // The bound is the size of the current round's array, so index 3 is valid among the four slots
    // of stage 4 but ignored in the final, which has two.
    auto light = [ind](auto& slots) {
        if (ind >= 0 && ind < static_cast<int>(slots.size())) show(slots[static_cast<std::size_t>(ind)], true);
    };
    if (s == 3) light(m_round1Bg);
    else if (s == 4) light(m_round2Bg);
    else if (s == 5) light(m_round3Bg);
}

void MatchCupView::playEf() {
    slide_.play(m_LeftBtn1, -200, 0.6f);
    if (m_ScaleView1) {
        // A tween still running from an earlier opening would go on changing the scale, so it is
        // stopped before the reset to zero.
        platform::tween::kill(m_ScaleView1->gameObject());
        m_ScaleView1->setLocalScale({0, 0, 0});
        platform::tween::scale(*m_ScaleView1, 1.0f, 0.2f);
    }
}

// ---- playing --------------------------------------------------------------------------------

void MatchCupView::clickPlay() {
    MatchManager& mm = MatchManager::Instance();
    if (!mm.inProgress(m_matchInd) || ending_) {
        platform::Log::info(platform::strCat("MatchCupView: cup ", m_matchInd, " has no match to play"));
        return;
    }
    MainMenuView* menu = MainMenuView::get();
    if (!menu) {
        platform::Log::once(platform::LogLevel::Warning, "MatchCupView.noMenu",
                            "MatchCupView: no menu to start a match");
        return;
    }
    const int s = mm.cup(m_matchInd).m_loopInd;
    hideView();
    menu->m_scaneId = m_matchInd;
    menu->clickStartCupGame(mm.getMatchOpponInd(m_matchInd));
    // Win or lose, a cup match offers half the ticket on its result screen.
    if (MainGameView* match = menu->m_MainGameView ? menu->m_MainGameView : MainGameView::get())
        match->m_moneyVal = static_cast<int>(0.5 * m_moneyVal);
    report(platform::strCat("杯赛-开始-", s));
}

void MatchCupView::matchResult(bool isWin) {
    if (ending_) {
        // The cup is already decided and its end is on its way: a second result changes nothing.
        platform::Log::info("MatchCupView: the cup is ending; the result is not taken");
        return;
    }
    MatchManager& mm = MatchManager::Instance();
    if (!mm.inProgress(m_matchInd)) {
        platform::Log::info(platform::strCat("MatchCupView: cup ", m_matchInd, " is not being played"));
        return;
    }
    setShown(true);
    // Read before `nextLoop` changes the index; comparing the two values shows whether this result
    // finished the groups.
    const int before = mm.cup(m_matchInd).m_loopInd;
    if (mm.nextLoop(m_matchInd, isWin)) {
        reflush();
        const MatchListInfo& c = mm.cup(m_matchInd);
        if (before < 3 && c.m_loopInd == 3) {
            // A player index outside the points table counts as 0 points instead of reading past
            // its end.
            const int points = c.m_selfInd >= 0 && c.m_selfInd < static_cast<int>(c.m_teamIndSrcs.size())
                                   ? c.m_teamIndSrcs[static_cast<std::size_t>(c.m_selfInd)]
                                   : 0;
            if (points < MatchManager::kQualifyingPoints) {
                show(m_faileBg, true);
                // The cup itself stays in progress until `clickFaile` runs, which needs that to
                // pay; at index 3 the consolation is a fifth of the ticket.
                ending_ = true;
                invoke(&MatchCupView::clickFaile, kGroupsOutSeconds);
            } else {
                show(m_nextBg, true);
                invoke(&MatchCupView::hideNext, kNextSeconds);
            }
        }
    } else if (mm.cup(m_matchInd).m_loopInd == 5 && isWin) {
        show(m_resultBg, true);
        ending_ = true;
        // The tournament is won here, before the record is stored below.
        GameManager::countMission(1, 1);
        invoke(&MatchCupView::clickWin, kEndSeconds);
    } else {
        show(m_faileBg, true);
        ending_ = true;
        invoke(&MatchCupView::clickFaile, kEndSeconds);
    }
    GameManager::Instance().OnPause();
}

void MatchCupView::hideNext() { show(m_nextBg, false); }

// ---- the end of a cup -------------------------------------------------------------------------

void MatchCupView::payOut(int coins) {
    if (m_MatchView) {
        m_MatchView->showViewEff(coins);
        return;
    }
    platform::Log::warning("MatchCupView: no cup entry view; the coins are paid without their flight");
    if (coins > 0) GameManager::Instance().addCoins(coins);
    GameManager::Instance().OnPause();
}

void MatchCupView::clickWin() {
    MatchManager& mm = MatchManager::Instance();
    // Cleared before the early return, so that a call that finds the cup already ended does not
    // leave the screen blocked.
    ending_ = false;
    // Paid once: a cup already ended has nothing more to give.
    if (!mm.inProgress(m_matchInd)) return;
    // Ending the cup before paying is what makes a second call stop at the check above. A ticket
    // of 500 pays 1500.
    mm.endCup(m_matchInd);
    report("杯赛-胜利");
    GameManager::Instance().OnPause();
    hideView();
    payOut(3 * m_moneyVal);
}

void MatchCupView::clickFaile() {
    MatchManager& mm = MatchManager::Instance();
    ending_ = false;
    if (!mm.inProgress(m_matchInd)) return;
    // The stage is read before `endCup`, so the consolation does not depend on what that call
    // leaves in the record.
    const int s = mm.cup(m_matchInd).m_loopInd;
    mm.endCup(m_matchInd);
    hideView();
    payOut(consolation(s, m_moneyVal));
    report("杯赛-失败");
    GameManager::Instance().OnPause();
}

// Leaves the cup in progress; the menu is the fallback when there is no entry view to return to.
void MatchCupView::clickBack() {
    hideView();
    if (m_MatchView) m_MatchView->showView();
    else if (MainMenuView* menu = MainMenuView::get()) menu->showView();
}

const platform::MethodTable& MatchCupView::methods() const {
    // Built once, on the first call, on top of the base component's table. The strings are the
    // names these methods are looked up by, so renaming a method must leave its string as it is.
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("showView", &MatchCupView::showView),
                                                 platform::method("initData", &MatchCupView::initData),
                                                 platform::method("reflush", &MatchCupView::reflush),
                                                 platform::method("sortTeam", &MatchCupView::sortTeam),
                                                 platform::method("showGroupBg", &MatchCupView::showGroupBg),
                                                 platform::method("showToonBg", &MatchCupView::showToonBg),
                                                 platform::method("clickPlay", &MatchCupView::clickPlay),
                                                 platform::method("matchResult", &MatchCupView::matchResult),
                                                 platform::method("clickWin", &MatchCupView::clickWin),
                                                 platform::method("clickFaile", &MatchCupView::clickFaile),
                                                 platform::method("clickBack", &MatchCupView::clickBack),
                                                 platform::method("clickRevi", &MatchCupView::clickRevi),
                                                 platform::method("playEf", &MatchCupView::playEf),
                                                 platform::method("hideNext", &MatchCupView::hideNext),
                                             });
    return table;
}
