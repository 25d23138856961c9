// Position, rotation and scale of a game object, local to its parent, and the object tree.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local pose, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    /// Degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    /// All three local channels in one go. Like each setter, a value equal to the one held (bit
    /// for bit) changes nothing: no new pose version, no walk down the children.
    void setLocalPose(Vec3 position, Quat rotation, Vec3 scale);

    // World pose.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    /// World scale ignoring skew.
    Vec3 lossyScale() const;
    /// Sets world position and rotation in one go.
    void setPositionAndRotation(Vec3 p, Quat q);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorldMatrix().multiplyPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().multiplyPoint(p); }
    /// Rotates a local direction into world axes (no scale).
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    // The tree.
    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr: to the scene root). With `worldPositionStays` the world pose is kept,
    /// otherwise the local pose. Refuses to make an object its own ancestor.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    /// A child by name, or a path of names separated by '/'; nullptr when missing.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();

    /// Differs from the last value read whenever the world pose of this transform changed since
    /// (its own change or an ancestor's).
    std::uint64_t poseVersion() const;

private:
    friend class Engine;
    void markDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{};
    // A change walks down the children, but stops at one whose matrix and rotation are already
    // stale and whose version nobody has read since: its whole subtree is in the same state. Reading a version
    // marks it and its ancestors seen, so the next change reaches it again.
    mutable bool worldDirty_ = true;
    mutable bool versionSeen_ = false;
    // The world rotation, kept like the matrix (physics and the camera read it every step).
    mutable Quat worldRotation_{};
    mutable bool rotationDirty_ = true;
    std::uint64_t poseVersion_ = 0;
};

}  // namespace platform
