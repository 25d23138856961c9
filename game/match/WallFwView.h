// A limit volume of the court: keeps a character on its own half (m_isBack false: no running
// towards the net) or inside the court (m_isBack true: no running away from it).
#pragma once
#include "platform/core/Component.h"

class WallFwView : public platform::Component {
public:
    bool m_isBack = false;

    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

private:
    void setFlag(platform::Collider& other, bool value, bool stopX);
};
