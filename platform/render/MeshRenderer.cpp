/*
 * Renderables measure their world movement over each fixed step and are drawn part of the way back
 * along it. frameStarted() resets the base pose, stepped() records the change from it, and the
 * draw methods subtract a share. MeshBatch updates its box, centre and opacity as parts arrive.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderWorld.h"

namespace platform {

void Renderable::onEnable() {
    // Drops the old record, so a re-enabled object isn't drawn offset by an earlier step.
    stepMove_ = {};
    stepTurn_ = Quat::identity();
    basePos_ = transform().position();
    baseRot_ = transform().rotation();
    RenderWorld::get().add(this);
}

void Renderable::onDisable() { RenderWorld::get().remove(this); }

// Leaves stepMove_ and stepTurn_ alone, so a frame without a step still blends over the last one.
void Renderable::frameStarted() {
    // Whatever moved it since the last step (update code, animation) is not step movement.
    basePos_ = transform().position();
    baseRot_ = transform().rotation();
}

void Renderable::stepped() {
    const Vec3 pos = transform().position();
    const Quat rot = transform().rotation();
    stepMove_ = pos - basePos_;
    stepTurn_ = (rot * baseRot_.inverse()).normalized();
    basePos_ = pos;
    baseRot_ = rot;
}

Vec3 Renderable::drawPosition() const {
    const float alpha = RenderWorld::get().interpolate ? Time::fixedAlpha() : 1.0f;
    // At alpha 0.25, a step of 4 units is drawn 3 units back.
    return transform().position() - stepMove_ * (1 - clamp01(alpha));
}

Mat4 Renderable::drawMatrix(float alpha) const {
    const Transform& t = transform();
    const float behind = 1 - clamp01(alpha);
    if (behind <= 0 || (stepMove_ == Vec3{} && stepTurn_ == Quat::identity())) return t.localToWorldMatrix();
    const Vec3 pos = t.position() - stepMove_ * behind;
    // stepTurn_ is a world-space turn, so the share undone multiplies on the left.
    const Quat rot = slerp(Quat::identity(), stepTurn_.inverse(), behind) * t.rotation();
    return Mat4::trs(pos, rot, t.lossyScale());
}

}  // namespace platform

namespace platform {

void MeshBatch::add(const Part& part) {
    // The unit mesh's box, scaled and placed.
    Vec3 lo, hi;
    unitMeshBounds(part.mesh, lo, hi);
    for (int c = 0; c < 8; ++c) {
        const Vec3 corner{(c & 1 ? hi.x : lo.x) * part.size.x, (c & 2 ? hi.y : lo.y) * part.size.y,
                          (c & 4 ? hi.z : lo.z) * part.size.z};
        const Vec3 p = part.local.multiplyPoint(corner);
        // Starting from the first corner keeps the zeroed bounds from pulling the origin into the
        // box.
        if (parts_.empty() && c == 0) lo_ = hi_ = p;
        lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)};
        hi_ = {std::max(hi_.x, p.x), std::max(hi_.y, p.y), std::max(hi_.z, p.z)};
    }
    parts_.push_back(part);
    ++version_;
    opaque_ = opaque_ && part.color.a >= 0.999f;
    sum_ += part.local.multiplyPoint({0, 0, 0});
    centre_ = sum_ / static_cast<float>(parts_.size());
}

void MeshBatch::clear() {
    parts_.clear();
    // Counts on rather than restarting at 0, so a refilled batch doesn't match a copy built
    // before.
    ++version_;
    opaque_ = true;
    sum_ = centre_ = lo_ = hi_ = {};
}

}  // namespace platform
