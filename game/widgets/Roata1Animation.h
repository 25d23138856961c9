// Looping turns: the object spins `m_desiner` whole turns every `m_duration` seconds, for ever,
// about its local z axis (Roata1Animation, for flat pictures) or its local y axis
// (Roata1Animation_1 and Roata1Animation_2, for things that stand up).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

class Roata1Animation : public platform::Component {
public:
    float m_duration = 1;  ///< seconds per `m_desiner` turns
    bool m_pause = false;  ///< kept for the scene; the turn does not read it
    platform::Ease m_Ease = platform::Ease::Linear;
    float m_desiner = -1;  ///< whole turns per loop; negative turns clockwise
    bool m_isAuto = true;  ///< starts by itself, a moment after start

    void doEf();
    /// Holds the turn and every tween of the object where they are.
    void doStop();

    void start() override;
    const platform::MethodTable& methods() const override;

protected:
    /// The axis it turns about, in its own frame.
    virtual platform::Vec3 axis() const { return {0, 0, 1}; }

private:
    platform::Sequence sequence_;
};

class Roata1Animation_1 : public Roata1Animation {
protected:
    platform::Vec3 axis() const override { return {0, 1, 0}; }
};

class Roata1Animation_2 : public Roata1Animation {
protected:
    platform::Vec3 axis() const override { return {0, 1, 0}; }
};
