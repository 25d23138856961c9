// Looping decorations that swing an element to and fro: along local x (MoveAnimation_1) or local y
// (MoveAnimation_2, MoveAnimation_3). Each goes to `m_endPos` over `m_duration`, back to where it
// stood at start over the same time, for ever; `doStop` holds it where it is.
#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

/// Keeps a sequence and does nothing with it.
class MoveAnimation_0 : public platform::Component {
public:
    platform::Sequence m_sequence;
};

/// The swing's fields, shared by the three.
class MoveAnimationBase : public platform::Component {
public:
    bool m_isAuto = true;  ///< starts by itself
    float m_duration = 1;  ///< seconds of one way
    float m_desiner = 1;   ///< kept for the scene; the swing does not read it
    platform::Ease m_Ease = platform::Ease::Linear;
    float m_startPos = 0;  ///< read at start
    float m_endPos = 0;    ///< the far end of the swing

    virtual void doEf() = 0;
    /// Holds the swing and every tween of the object where they are.
    void doStop();

protected:
    /// A fresh endless swing along `axis` (0 x, 1 y) with the two eases.
    void swing(int axis, platform::Ease out, platform::Ease back);
    platform::Sequence sequence_;
};

/// Along local x, eased by `m_Ease` both ways; starts at once.
class MoveAnimation_1 : public MoveAnimationBase {
public:
    void doEf() override { swing(0, m_Ease, m_Ease); }
    void start() override;
    const platform::MethodTable& methods() const override;
};

/// Along local y, out with in-sine and back with out-cubic (`m_Ease` eases the whole); starts 1 s
/// after start.
class MoveAnimation_2 : public MoveAnimationBase {
public:
    void doEf() override { swing(1, platform::Ease::InSine, platform::Ease::OutCubic); }
    void start() override;
    const platform::MethodTable& methods() const override;
};

/// Along local y, eased by `m_Ease` both ways; starts at once.
class MoveAnimation_3 : public MoveAnimationBase {
public:
    void doEf() override { swing(1, m_Ease, m_Ease); }
    void start() override;
    const platform::MethodTable& methods() const override;
};
