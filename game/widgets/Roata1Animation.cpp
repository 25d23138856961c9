/*
 * Runs an endless relative rotation about the axis that the virtual axis() gives, where doEf kills
 * the held sequence before building a new one, so repeated calls do not add up.
 */
#include "game/widgets/Roata1Animation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"

void Roata1Animation::start() {
    if (m_isAuto) invoke(&Roata1Animation::doEf, 0.01f);
}

void Roata1Animation::doEf() {
    sequence_.kill();
    // With m_desiner at -1 a loop turns by -360 degrees; a whole number ends each loop at the
    // angle it began with.
    sequence_ =
        platform::tween::sequence()
            .setTarget(gameObject())
            .append(platform::tween::localRotateBy(transform(), axis() * (m_desiner * 360), m_duration).setEase(m_Ease))
            .setLoops(-1);
}

void Roata1Animation::doStop() {
    sequence_.pause();
    platform::tween::pause(gameObject());
}

const platform::MethodTable& Roata1Animation::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("doEf", &Roata1Animation::doEf),
                                                 platform::method("doStop", &Roata1Animation::doStop),
                                             });
    return table;
}
