/*
 * Slides an element from a given x to its remembered home.
 */
#include "game/shell/SlideIn.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

void SlideIn::play(platform::Transform* element, float fromX, float seconds, platform::Ease ease) {
    if (!element) return;
    if (of_ != element) {
        of_ = element;
        homeX_ = element->localPosition().x;
    }
    // Done before the element is placed, or an earlier slide could overwrite the new start. With
    // home 100, a replay caught at 40 still ends at 100.
    platform::tween::kill(element->gameObject());
    const platform::Vec3 at = element->localPosition();
    element->setLocalPosition({fromX, at.y, at.z});
    platform::tween::localMoveX(*element, homeX_, seconds).setEase(ease);
}
