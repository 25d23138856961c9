#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace platform {

void Renderable::onEnable() {
    tracked_ = false;
    RenderWorld::get().add(this);
}

void Renderable::onDisable() { RenderWorld::get().remove(this); }

void Renderable::snapshotAfterStep() {
    const Transform& t = transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    if (!tracked_) {
        prevPos_ = pos;
        prevRot_ = rot;
        tracked_ = true;
    } else {
        prevPos_ = currPos_;
        prevRot_ = currRot_;
    }
    currPos_ = pos;
    currRot_ = rot;
    version_ = t.poseVersion();
}

void Renderable::forgetIfMovedOutsideSteps() {
    // Moved by update code (or teleported) since the last step: nothing to blend from.
    if (tracked_ && transform().poseVersion() != version_) tracked_ = false;
}

Mat4 Renderable::drawMatrix(float alpha) const {
    const Transform& t = transform();
    if (!tracked_ || t.poseVersion() != version_ || (prevPos_ == currPos_ && prevRot_ == currRot_))
        return t.localToWorldMatrix();
    return Mat4::trs(lerp(prevPos_, currPos_, alpha), slerp(prevRot_, currRot_, alpha), t.lossyScale());
}

}  // namespace platform
