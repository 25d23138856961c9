// Things drawn in the world: primitive meshes and sprites.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"

namespace platform {

/// Base of everything the renderer draws from the scene. Physics moves things in fixed steps, so
/// each renderable remembers how far its world pose moved in the last fixed step and is drawn
/// that much behind where it is, scaled by how far the frame is into the next step: a body
/// between its last two step poses, smooth at any frame rate. Movement made outside the steps
/// (update code, animation, a teleport) is not blended, so an animated part of a stepped body
/// keeps both its pose and its body's smooth motion.
class Renderable : public Component {
public:
    bool visible = true;
    /// See-through draws go by this first (lower underneath), then far to near.
    int sortingOrder = 0;

    void onEnable() override;
    void onDisable() override;

    /// The world matrix to draw with when the frame is `alpha` (0..1) of a step past the last
    /// fixed step.
    Mat4 drawMatrix(float alpha) const;
    /// Where this frame draws it (for a camera that should follow what the player sees rather
    /// than the physics pose).
    Vec3 drawPosition() const;

    // Called by the render world: at the start of each frame and after every fixed step.
    void frameStarted();
    void stepped();

private:
    Vec3 basePos_;  // world pose before the step being measured
    Quat baseRot_;
    Vec3 stepMove_;  // world movement in the last fixed step
    Quat stepTurn_;  // world rotation in the last fixed step
};

enum class MeshKind : std::uint8_t { Sphere, Capsule, Box, Plane, Cylinder };

/// A primitive mesh. Unit sizes: sphere diameter 1, box 1 x 1 x 1, plane 1 x 1 lying in x-z facing
/// up, capsule and cylinder 1 wide and 2 tall along y. `size` scales the unit mesh in local axes
/// before the transform.
class MeshRenderer : public Renderable {
public:
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1, 1, 1};
    Color color = Color::white();
    /// Optional; multiplied with the colour. Mapped once over each face (box, plane), around
    /// (sphere, capsule, cylinder).
    std::shared_ptr<Texture> texture;
};

/// Primitive meshes that keep still relative to one another (the fans in a stand), drawn in one go
/// instead of one draw each. Each part is a unit mesh (as for MeshRenderer) scaled by its `size`,
/// placed by `local` in this object's space and coloured; the whole moves with the object. Each
/// round part is cut as finely as its own size on screen needs.
class MeshBatch : public Renderable {
public:
    struct Part {
        MeshKind mesh = MeshKind::Box;
        Vec3 size{1, 1, 1};
        Color color = Color::white();
        Mat4 local;
    };
    void add(const Part& part);
    void clear();
    const std::vector<Part>& parts() const { return parts_; }
    /// Changes with every add or clear, so a renderer knows to build its copy again.
    std::uint32_t version() const { return version_; }
    /// Every part fully opaque (an empty batch too).
    bool opaque() const { return opaque_; }
    /// The middle of the parts' centres, in this object's space (for sorting draws by depth).
    Vec3 centre() const { return centre_; }
    /// A box around every part, in this object's space.
    Vec3 boundsMin() const { return lo_; }
    Vec3 boundsMax() const { return hi_; }

private:
    std::vector<Part> parts_;
    std::uint32_t version_ = 0;
    bool opaque_ = true;
    Vec3 sum_, centre_, lo_, hi_;
};

/// A sprite placed in the world: `sprite->pixelsPerUnit` pixels make one unit, the pivot sits
/// on the transform. Faces the camera (billboard) or lies in its local x-y plane.
class SpriteRenderer : public Renderable {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool billboard = true;
    bool flipX = false;
};

}  // namespace platform
