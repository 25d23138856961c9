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

/// The unit mesh's extents (see MeshRenderer): 1 across, 1 tall (2 for capsule and cylinder,
/// none for the plane).
inline void unitMeshBounds(MeshKind kind, Vec3& lo, Vec3& hi) {
    const float y = kind == MeshKind::Capsule || kind == MeshKind::Cylinder ? 1.0f
                    : kind == MeshKind::Plane                               ? 0.0f
                                                                            : 0.5f;
    lo = {-0.5f, -y, -0.5f};
    hi = {0.5f, y, 0.5f};
}

/// How finely the round meshes (sphere, capsule, cylinder) are cut; boxes and planes are the same
/// at every detail. Full has 24 slices and 16 stacks, coarse 12 and 8, tiny 8 and 6, for things
/// drawn so small that the outline differs by under half a pixel.
enum class MeshDetail : std::uint8_t { Full, Coarse, Tiny };
inline constexpr int kMeshDetails = 3;

MeshData makeMesh(MeshKind kind, MeshDetail detail = MeshDetail::Full);

/// Below this radius on screen, in pixels, a round mesh is drawn coarse (12 slices): its outline
/// then strays from the true one by under half a pixel.
inline constexpr float kCoarseMeshPixels = 14;
/// Below this radius, tiny (8 slices), for the same half pixel.
inline constexpr float kTinyMeshPixels = 6;

/// The detail a round mesh reaching `radiusPixels` from its centre on screen is drawn with.
inline MeshDetail detailForPixels(float radiusPixels) {
    return radiusPixels < kTinyMeshPixels     ? MeshDetail::Tiny
           : radiusPixels < kCoarseMeshPixels ? MeshDetail::Coarse
                                              : MeshDetail::Full;
}

/// Whether the detail matters for this kind (the round ones).
inline bool isRound(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Cylinder;
}

}  // namespace platform
