// The screen of one cup in progress: the four group tables or the knock-out tree, the play button
// that starts the player's next cup match, and the banners of qualification, defeat and victory.
// It takes each cup match's result from the bus (GameEvents::kCupMatchResult: the result screen's
// close, the pause dialog's give-up), lets MatchManager move the cup on, and at the cup's end
// hands the prize or the consolation to the cup entry view, which flies it into the coin counter.
#pragma once

#include <any>
#include <array>

#include "game/shell/SlideIn.h"
#include "game/shell/ViewBase.h"

namespace platform {
class GameObject;
class Text;
class Transform;
}  // namespace platform

class MatchView;

class MatchCupView : public ViewBase<MatchCupView> {
public:
    int m_matchInd = 0;  ///< the cup shown, set by the entry view before showView
    int m_moneyVal = 0;  ///< its ticket price T, set by the entry view

    MatchView* m_MatchView = nullptr;       ///< the cup entry view
    platform::GameObject* m_bg1 = nullptr;  ///< the group page
    platform::GameObject* m_bg2 = nullptr;  ///< the knock-out page
    /// Group g, row n ([g - 1][n - 1]): m_team<g>Name<n>, m_team<g>Src<n>, m_team<g>Bg<n>.
    std::array<std::array<platform::Text*, 4>, 4> m_teamName{};
    std::array<std::array<platform::Text*, 4>, 4> m_teamSrc{};
    std::array<std::array<platform::GameObject*, 4>, 4> m_teamBg{};
    /// The tree's slots and highlights: the eight of stage 3, the four of stage 4, the final's two.
    std::array<platform::Text*, 8> m_round1Name{};
    std::array<platform::GameObject*, 8> m_round1Bg{};
    std::array<platform::Text*, 4> m_round2Name{};
    std::array<platform::GameObject*, 4> m_round2Bg{};
    std::array<platform::Text*, 2> m_round3Name{};
    std::array<platform::GameObject*, 2> m_round3Bg{};
    /// The tree's score labels: the layout's, never written by the screen.
    std::array<platform::Text*, 4> m_round1Src{};
    std::array<platform::Text*, 2> m_round2Src{};
    platform::Text* m_round3Src1 = nullptr;
    platform::GameObject* m_resultBg = nullptr;   ///< cup won
    platform::GameObject* m_faileBg = nullptr;    ///< cup lost
    platform::GameObject* m_nextBg = nullptr;     ///< qualified for the knock-out
    platform::Transform* m_LeftBtn1 = nullptr;    ///< slides in
    platform::Transform* m_ScaleView1 = nullptr;  ///< pops in

    /// Opens the screen for m_matchInd: the tree's labels, the bracket (drawn if the cup is not in
    /// progress), the entry animation; stores the record.
    void showView();
    void initData();
    /// Redraws the current stage.
    void reflush();
    /// Sorts and redraws the group tables (half a second after a redraw of stage 1 or 2).
    void sortTeam();
    /// Lights group place `ind` (0..15); other values do nothing.
    void showGroupBg(int ind);
    /// Lights knock-out slot `ind` of the current stage; other values or stages do nothing.
    void showToonBg(int ind);
    /// Starts the player's next cup match.
    void clickPlay();
    /// Takes the player's result of the cup match just played.
    void matchResult(bool isWin);
    /// The cup is won: 3 T fly into the counter.
    void clickWin();
    /// The cup is lost: the consolation of the stage it was lost in.
    void clickFaile();
    void clickBack();
    void clickRevi() {}
    void playEf();

    /// The consolation for a cup lost with the stage at `loopInd` (after its last result): T
    /// beaten in stage 4 or the final, T / 2 in stage 3, T / 5 out after the groups.
    static int consolation(int loopInd, int ticket);
    /// A result is being shown and the cup's end (clickWin or clickFaile) is on its way.
    bool ending() const { return ending_; }

    void awake() override;
    void onDestroy() override;
    /// Shown, the screen covers the court (CourtCover).
    void onEnable() override;
    void onDisable() override;
    const platform::MethodTable& methods() const override;

private:
    void onCupMatchResult(std::any data);
    void hideView();
    void hideNext();
    void setShown(bool shown);
    void hideHighlights();
    /// Pays at the cup's end: through the entry view's coin flight, else straight to the balance.
    void payOut(int coins);
    bool listening_ = false;
    bool ending_ = false;
    SlideIn slide_;
};
