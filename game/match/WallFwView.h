// A limit volume of the court: keeps a character on its own half (m_isBack false: no running
// towards the net) or inside the court (m_isBack true: no running away from it). A character
// crossing it is reported to the character's match, whose rule step sets the flag.
#pragma once
#include "platform/core/Component.h"

class MainGameView;

class WallFwView : public platform::Component {
public:
    bool m_isBack = false;

    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    /// The rule: `value` into the character's flag (m_isCanMove, or m_isCanMoveBack when
    /// m_isBack); `stopX` also stops its running (x velocity 0).
    void setFlag(platform::Collider& other, bool value, bool stopX);

private:
    void crossed(platform::Collider& other, bool entered);
};
