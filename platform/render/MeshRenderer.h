// Things drawn in the world: primitive meshes and sprites.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"

namespace platform {

/// Base of everything the renderer draws from the scene. Keeps the pose of the last two fixed
/// steps so a body moved by physics is drawn between them (smooth at any frame rate), while an
/// object moved in update or teleported is drawn exactly where it is.
class Renderable : public Component {
public:
    bool visible = true;

    void onEnable() override;
    void onDisable() override;

    /// The world matrix to draw with, `alpha` (0..1) of the way from the previous fixed-step pose
    /// to the latest one.
    Mat4 drawMatrix(float alpha) const;

    // Called by the render world: after every fixed step, and once at the start of each frame.
    void snapshotAfterStep();
    void forgetIfMovedOutsideSteps();

private:
    Vec3 prevPos_, currPos_;
    Quat prevRot_, currRot_;
    std::uint64_t version_ = 0;
    bool tracked_ = false;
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
