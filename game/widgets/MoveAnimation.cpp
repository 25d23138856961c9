/*
 * Builds a two-leg tween sequence on local x or y and repeats it. The start methods record the
 * home coordinate first, because swing uses it as the end of the second leg, and then run doEf if
 * m_isAuto is set, at once or by a delayed call. doStop only pauses, and a later doEf builds a new
 * sequence instead of resuming the old one.
 */
#include "game/widgets/MoveAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"

void MoveAnimationBase::doStop() {
    sequence_.pause();
    platform::tween::pause(gameObject());
}

void MoveAnimationBase::swing(int axis, platform::Ease out, platform::Ease back) {
    doStop();
    // The held swing is replaced, not kept paused for ever.
    sequence_.kill();
    platform::Transform& t = transform();
    auto move = [&](float to) {
        return axis == 0 ? platform::tween::localMoveX(t, to, m_duration)
                         : platform::tween::localMoveY(t, to, m_duration);
    };
    // One loop lasts twice m_duration, so 2 s at the default of 1, and ends at m_startPos, where
    // the next loop sets out again.
    sequence_ = platform::tween::sequence()
                    .setTarget(gameObject())
                    .append(move(m_endPos).setEase(out))
                    .append(move(m_startPos).setEase(back))
                    .setEase(m_Ease)
                    .setLoops(-1);
}

void MoveAnimation_1::start() {
    m_startPos = transform().localPosition().x;
    if (m_isAuto) doEf();
}

void MoveAnimation_2::start() {
    m_startPos = transform().localPosition().y;
    // The home y is already recorded, so movement during the 1 s wait does not change where the
    // swing returns to.
    if (m_isAuto) invoke(&MoveAnimation_2::doEf, 1.0f);
}

void MoveAnimation_3::start() {
    m_startPos = transform().localPosition().y;
    if (m_isAuto) doEf();
}

// The table is built on the first call and shared by all instances; it extends Component's table
// with the two names.
const platform::MethodTable& MoveAnimation_1::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("doEf", &MoveAnimation_1::doEf),
                                                 platform::method("doStop", &MoveAnimation_1::doStop),
                                             });
    return table;
}

const platform::MethodTable& MoveAnimation_2::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("doEf", &MoveAnimation_2::doEf),
                                                 platform::method("doStop", &MoveAnimation_2::doStop),
                                             });
    return table;
}

const platform::MethodTable& MoveAnimation_3::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("doEf", &MoveAnimation_3::doEf),
                                                 platform::method("doStop", &MoveAnimation_3::doStop),
                                             });
    return table;
}
