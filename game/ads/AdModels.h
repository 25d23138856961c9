// Two flags about an advert, loaded and shown, kept on a scene object; nothing in the game reads
// them.
#pragma once

#include "platform/core/Component.h"

class AdModels : public platform::Component {
public:
    bool IsLoad() const { return m_IsLoad; }
    void setIsLoad(bool on) { m_IsLoad = on; }
    bool IsShow() const { return m_IsShow; }
    void setIsShow(bool on) { m_IsShow = on; }

private:
    bool m_IsLoad = false;
    bool m_IsShow = false;
};
