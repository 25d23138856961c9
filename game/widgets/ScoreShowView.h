// A score that floats away: from 0.2 s it rises 50 and fades over a second, then is gone.
#pragma once

#include "platform/core/Component.h"

namespace platform {
class Text;
}

class ScoreShowView : public platform::Component {
public:
    platform::Text* m_Txt = nullptr;

    void start() override;
};
