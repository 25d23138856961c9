// The rising label: a text that pops in, floats up 100 pixels and fades, then removes itself.
#pragma once

#include "platform/core/Component.h"

class TextEffAnimation : public platform::Component {
public:
    /// Rises by itself as soon as it starts (the labels "Prefab/Ui/ShowText" makes).
    bool m_playOnStart = false;

    /// Pops in over 0.2 s while rising 20, rises to 100 above where it started by 1 s, fades from
    /// 0.8 s and is gone at 1.1 s.
    void startMove();

    void start() override;
    const platform::MethodTable& methods() const override;
};
