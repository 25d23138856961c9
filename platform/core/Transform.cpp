/*
 * Stores a local pose per node and derives world matrices and rotations from the parent chain when
 * they are asked for. Setters write local values and call markDirty, which spreads down to the
 * children; getters climb to the parents and refill the caches. World-space setters first convert
 * into the parent's space. Because const getters write caches, reading concurrently needs the same
 * exclusion as writing.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
template <class T>
bool sameBits(const T& a, const T& b) {
    // Comparing bits lets an unchanged NaN count as equal, while 0 and -0 differ. T must have no
    // padding, which holds for the all-float Vec3 and Quat.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::markDirty() {
    worldDirty_ = true;
    rotationDirty_ = true;
    versionSeen_ = false;
    ++poseVersion_;
    // A child with both caches dirty and its version unseen is skipped: its descendants are then
    // in the same state, since reading any of them would have refreshed or marked it too. Repeated
    // moves between reads thus stay cheap.
    for (Transform* c : children_)
        if (!c->worldDirty_ || !c->rotationDirty_ || c->versionSeen_) c->markDirty();
}

std::uint64_t Transform::poseVersion() const {
    // Marking the ancestors as well makes the next change above reach this node and raise its
    // version. The walk stops at the first seen node, because everything above it is already
    // marked.
    for (const Transform* t = this; t && !t->versionSeen_; t = t->parent_) t->versionSeen_ = true;
    return poseVersion_;
}

void Transform::setLocalPosition(Vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    // Normalising before the comparison keeps the stored rotation at unit length, which the
    // inverse() calls here depend on.
    q = q.normalized();
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    markDirty();
}

void Transform::setLocalPose(Vec3 position, Quat rotation, Vec3 scale) {
    rotation = rotation.normalized();
    if (sameBits(position, localPosition_) && sameBits(rotation, localRotation_) && sameBits(scale, localScale_))
        return;
    localPosition_ = position;
    localRotation_ = rotation;
    localScale_ = scale;
    // One call covers all three parts, so the subtree is walked once.
    markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
        // The local matrix acts first, then the parent's; the recursion ends at the nearest
        // ancestor with a clean matrix.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (rotationDirty_) {
        // World rotation is built from quaternions because the world matrix also contains scale.
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
        rotationDirty_ = false;
    }
    return worldRotation_;
}

// World is parent * local, so the parent's inverse goes on the left.
void Transform::setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    Vec3 lp = p;
    Quat lq = q.normalized();
    if (parent_) {
        lp = parent_->inverseTransformPoint(p);
        lq = (parent_->rotation().inverse() * q).normalized();
    }
    if (sameBits(lp, localPosition_) && sameBits(lq, localRotation_)) return;
    localPosition_ = lp;
    localRotation_ = lq;
    markDirty();
}

// Multiplies axis by axis, so skew from a rotated child under a non-uniform scale is not
// represented.
Vec3 Transform::lossyScale() const { return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_; }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the upward walks in root and isChildOf endless.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        Log::error(strCat("cannot parent ", owner_->name(), " under its own child"));
        return;
    }
    // The world pose must be read before relinking, as these getters go through parent_.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->inverseTransformPoint(wp);
            localRotation_ = (parent_->rotation().inverse() * wr).normalized();
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis cannot be
            // divided by, so the world value is kept as the local one.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    owner_->onParentChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Each step takes the first living child with that name and never backtracks, so a later sibling
// of the same name is not tried. An empty path answers this node.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_->alive() && c->owner_->name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamping happens after removal, so the index is the final position: moving A to 1 in A, B, C
    // gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// Relies on the clamp in setSiblingIndex to bring the oversized index down to the end.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

}  // namespace platform
