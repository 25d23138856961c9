/*
 * Turns the state of a match into JSON and into yes-or-no conditions that a script can wait on.
 * registerMatchConsole hands both to platform::Automation, and its callbacks look up MainGameView
 * and GameManager again at each call, so a view or manager that appears or goes later is picked up
 * without registering again. matchDumpJson takes the score first, which needs no view, then the
 * view's flags, the ball, the characters and the board. The helpers answer null or an empty string
 * for a part that is absent, so a dump can be taken before a match is set up.
 */
#include "game/match/MatchConsole.h"

#include <cmath>

#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/shell/GameManager.h"
#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace match {

namespace {

platform::Json vec(platform::Vec3 v) { return platform::Json::array({v.x, v.y, v.z}); }

// A missing component gives JSON null, while a component without a rigidbody still gives its
// position, with a velocity of zero. A reader of the dump can therefore tell "not there" from
// "standing still", but not "standing still" from "has no body".
platform::Json body(platform::Component* c, platform::Rigidbody* rb) {
    if (!c) return nullptr;
    platform::Json j;
    j["position"] = vec(c->transform().position());
    j["velocity"] = vec(rb ? rb->velocity() : platform::Vec3{});
    return j;
}

/// The model a container holds (the spawned prefab's name, "player_new_3", "ball_07"), or null.
platform::Json model(const platform::Transform* container) {
    if (!container) return nullptr;
    // The first living child wins. Children that are no longer alive are passed over, so a model
    // being replaced does not hide the new one behind it.
    for (int i = 0; i < container->childCount(); ++i)
        if (const platform::Transform* c = container->child(i); c && c->gameObject().alive())
            return c->gameObject().name();
    return nullptr;
}

// Accepts a word only if all of it is a number: "12" gives 12, while "12a" stops after two of its
// three characters and fails. An empty word or a number too large for int makes std::stoi throw,
// which also ends as false. `out` may already be overwritten when the result is false, so use it
// only on true.
bool readInt(const std::string& word, int& out) {
    try {
        std::size_t used = 0;
        out = std::stoi(word, &used);
        return used == word.size();
    } catch (...) {
        return false;
    }
}

/// The picture a board slot shows while the board is up, by its name ("num_level2", "F"); empty
/// for a slot switched off.
std::string shownPicture(const platform::SpriteRenderer* r) {
    // The slot's own active flag is tested, not that of its parents, so a slot still reports its
    // picture when only an object above it is switched off.
    if (!r || !r->gameObject().activeSelf() || !r->sprite) return {};
    return r->sprite->name;
}

/// What the score board and the VS plate show of the ladder: the rank letter, the match number
/// read from its digit pictures, and the opponent's name and model.
platform::Json boardJson(const MainGameView& view) {
    platform::Json board;
    std::string rank;
    for (const platform::SpriteRenderer* slot :
         {view.m_leagueTxt1, view.m_leagueTxt2, view.m_leagueTxt3, view.m_leagueTxt4, view.m_leagueTxt5})
        rank += shownPicture(slot);
    board["rank"] = rank;
    std::string digits;
    // Tens before units, so the pictures "num_level1" and "num_level2" read as "12". A tens slot
    // that is switched off gives an empty name and adds nothing, leaving a one-digit number.
    for (const platform::SpriteRenderer* digit : {view.m_gameLvTxt10, view.m_gameLvTxt1}) {
        const std::string name = shownPicture(digit);
        // The prefix "num_level" is 9 characters long, so substr(9) keeps just what follows it.
        // Pictures with other names are left out of the number.
        if (name.rfind("num_level", 0) == 0) digits += name.substr(9);
    }
    // No digit on show is reported as null, which keeps an empty board apart from a match number
    // of 0.
    board["matchNumber"] = digits.empty() ? platform::Json(nullptr) : platform::Json(std::stoi(digits));
    board["opponent"] = view.m_vsLeftTxt ? view.m_vsLeftTxt->text() : std::string();
    const AiView* ai = view.m_aiView.get();
    board["opponentModel"] = ai ? ai->gameObject().name() : std::string();
    return board;
}

}  // namespace

std::string matchDumpJson() {
    platform::Json m;
    MainGameView* view = MainGameView::get();
    // Existing() may give null, and the score then reads 0 to 0 with no winner. Compare the
    // `score` condition, which is false without a manager, even for 0 0.
    const GameManager* gm = GameManager::Existing();
    m["m_userPoint"] = gm ? gm->m_userPoint : 0;
    m["m_aiPoint"] = gm ? gm->m_aiPoint : 0;
    // Who has reached the 3 points that end a match, for scripts: "player", "ai" or "none".
    m["winner"] = !gm ? "none" : gm->m_userPoint >= 3 ? "player" : gm->m_aiPoint >= 3 ? "ai" : "none";
    m["timeScale"] = platform::Time::timeScale();
    // Without a view the dump stops here with "view" set to null. The score, the winner and the
    // time scale are already in it, and the keys below are absent rather than filled with
    // defaults.
    if (!view) {
        m["view"] = nullptr;
        return platform::dumpJson(platform::Json{{"match", m}});
    }
    m["m_isEnd"] = view->m_isEnd;
    m["m_isStartGame"] = view->m_isStartGame;
    m["m_isDown"] = view->m_isDown;
    m["m_isPlayerWon"] = view->m_isPlayerWon;
    m["m_gameMode"] = view->m_gameMode;
    m["m_aiInd"] = view->m_aiInd;
    m["m_moneyVal"] = view->m_moneyVal;
    m["m_obState"] = view->m_obState;
    m["canPlay"] = view->canPlay();
    // A negative start time stands for a match that has not started and is shown as 0. Otherwise
    // this is the difference on the game clock: started at 12.0 and now at 15.5 gives 3.5.
    m["time"] = view->m_matchStartTime < 0 ? 0.0 : platform::Time::time() - view->m_matchStartTime;
    BallView* ball = view->m_ballView.get();
    platform::Json b = body(ball, ball ? ball->m_body : nullptr);
    if (ball) {
        b["tag"] = ball->gameObject().tag();
        b["burning"] = ball->isBurning();
        b["m_isStart"] = ball->m_isStart;
    }
    // The model is added only when the ball exists, so that an absent ball stays null instead of
    // becoming an object with nothing but a model in it. The player below follows the same rule.
    if (!b.is_null()) b["model"] = model(view->m_ballBg);
    m["ball"] = b;
    PlayerView* player = view->m_PlayerView.get();
    platform::Json p = body(player, player ? player->m_body : nullptr);
    if (player) {
        p["m_isJump"] = player->m_isJump;
        p["m_handNum"] = player->m_handNum;
    }
    if (!p.is_null()) p["model"] = model(view->m_playerBg);
    m["player"] = p;
    AiView* ai = view->m_aiView.get();
    platform::Json a = body(ai, ai ? ai->m_body : nullptr);
    // The opponent's model is not given here but in the board section as "opponentModel", taken
    // from the name of the AiView's own object.
    if (ai) a["m_isJump"] = ai->m_isJump;
    m["ai"] = a;
    m["board"] = boardJson(*view);
    return platform::dumpJson(platform::Json{{"match", m}});
}

void registerMatchConsole() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::Automation::addDumpSection("match", [] { return matchDumpJson(); });
    platform::Automation::addCondition("score",
                                       "score P A   the match stands at P points for the player, A for the opponent",
                                       [](const platform::Automation::Args& args, std::string& error) {
                                           int p = 0, a = 0;
                                           // The count is tested first, so args[0] and args[1] are
                                           // read only when both are there.
                                           if (args.size() != 2 || !readInt(args[0], p) || !readInt(args[1], a)) {
                                               error = "needs two whole numbers P A";
                                               return false;
                                           }
                                           const GameManager* gm = GameManager::Existing();
                                           // Both scores must match exactly. Waiting for 1 0
                                           // succeeds only while the score stands there, and is
                                           // false again at 2 0 or 1 1.
                                           return gm && gm->m_userPoint == p && gm->m_aiPoint == a;
                                       });
    platform::Automation::addCondition("rally_over", "rally_over   the rally in play has been decided",
                                       [](const platform::Automation::Args& args, std::string& error) {
                                           if (!args.empty()) error = "takes no arguments";
                                           const MainGameView* view = MainGameView::get();
                                           return view && view->m_isDown;
                                       });
    platform::Automation::addCondition("match_over", "match_over   one side has 3 points and the match has ended",
                                       [](const platform::Automation::Args& args, std::string& error) {
                                           if (!args.empty()) error = "takes no arguments";
                                           const MainGameView* view = MainGameView::get();
                                           const GameManager* gm = GameManager::Existing();
                                           // The end flag and the points are both required: a
                                           // third point is not enough until m_isEnd is set, and
                                           // m_isEnd at 2 to 1 does not count either.
                                           return view && gm && view->m_isEnd &&
                                                  (gm->m_userPoint >= 3 || gm->m_aiPoint >= 3);
                                       });
}

}  // namespace match
