// Unit primitive meshes, made once on the CPU and uploaded by the GL renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  ///< triangles, counter-clockwise seen from outside
};

/// `coarse`: the round meshes (sphere, capsule, cylinder) with half the slices and stacks, for
/// things drawn so small that the outline differs by under a pixel; the others are the same.
MeshData makeMesh(MeshKind kind, bool coarse = false);

/// Below this radius on screen, in pixels, a round mesh is drawn coarse: the coarse outline
/// then strays from the true one by under half a pixel.
inline constexpr float kCoarseMeshPixels = 14;

}  // namespace platform
