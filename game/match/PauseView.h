// The pause dialog over a running match. The match controller sets the kind of match and opens
// it with the game frozen; a league match can be resumed, restarted or quit, a cup match resumed
// or given up (a loss in the cup). Every exit sets the time scale back to 1 first.
#pragma once

#include "game/shell/ViewBase.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class PauseView : public ViewBase<PauseView> {
public:
    int m_shownFrame = -1;                        ///< the frame it was opened in (the pause key does not close it then)
    int m_gameMode = 0;                           ///< 0 league, 1 cup; copied in by the match controller
    platform::GameObject* m_resBtn = nullptr;     ///< restart
    platform::GameObject* m_quiteBtn = nullptr;   ///< quit to the menu
    platform::GameObject* m_giveupBtn = nullptr;  ///< give up the cup match
    platform::Transform* m_ScaleView1 = nullptr;
    platform::Transform* m_ScaleView2 = nullptr;
    platform::Transform* m_ScaleView3 = nullptr;
    platform::Transform* m_ScaleView4 = nullptr;
    platform::Transform* m_ScaleView5 = nullptr;

    void showView();
    void clickClose();
    void clickRestart();
    void clickQuite();
    void clickGiveUp();
    void playEf();

    void update() override;
    const platform::MethodTable& methods() const override;

private:
    void resumeAndHide();
    void dropPendingResult();
};
