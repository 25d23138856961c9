/*
 * Starts one endless sequence of two one-second legs, whose scales are absolute, so an object of
 * another size is also brought to 1.
 */
#include "game/widgets/ScaleAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"

void ScaleAnimation::start() {
    platform::Transform& t = transform();
    platform::tween::sequence()
        .setTarget(gameObject())
        .append(platform::tween::scale(t, 1.1f, 1).setEase(platform::Ease::InSine))
        .append(platform::tween::scale(t, 1.0f, 1).setEase(platform::Ease::InSine))
        .setLoops(-1);
}
