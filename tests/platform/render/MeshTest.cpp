#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Meshes.h"

using namespace platform;

namespace {

// The renderer culls by winding: every triangle must wind the same way seen from outside, or
// faces vanish. With the game's left-handed convention the geometric cross product of a
// triangle's edges points into the mesh, against the vertex normals.
TEST(Meshes, EveryTriangleWindsTheSameWayAndNormalsPointOut) {
    const std::pair<MeshKind, const char*> kinds[] = {{MeshKind::Sphere, "sphere"},
                                                      {MeshKind::Capsule, "capsule"},
                                                      {MeshKind::Box, "box"},
                                                      {MeshKind::Plane, "plane"},
                                                      {MeshKind::Cylinder, "cylinder"}};
    for (const auto& [kind, name0] : kinds)
        for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Tiny}) {
            const std::string name = std::string(name0) + " at detail " + std::to_string(static_cast<int>(detail));
            const MeshData m = makeMesh(kind, detail);
            ASSERT_FALSE(m.indices.empty()) << name;
            ASSERT_EQ(m.indices.size() % 3, 0u) << name;
            int wrong = 0, degenerate = 0;
            Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (const MeshVertex& v : m.vertices) {
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
            }
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const MeshVertex& a = m.vertices.at(m.indices[i]);
                const MeshVertex& b = m.vertices.at(m.indices[i + 1]);
                const MeshVertex& c = m.vertices.at(m.indices[i + 2]);
                const Vec3 n = cross(b.position - a.position, c.position - a.position);
                if (n.sqrMagnitude() < 1e-12f) {
                    ++degenerate;  // the poles of a sphere fold rows into points
                    continue;
                }
                const Vec3 avgNormal = a.normal + b.normal + c.normal;
                if (dot(n, avgNormal) >= 0) ++wrong;
                // Normals point away from the middle of the mesh (the plane: up).
                const Vec3 centroid = (a.position + b.position + c.position) / 3;
                if (kind != MeshKind::Plane && dot(avgNormal, centroid) <= 0) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << name;
            EXPECT_LT(degenerate * 6, static_cast<int>(m.indices.size() / 3)) << name;
            // Unit sizes: 1 across, 1 tall (2 for capsule and cylinder), plane flat.
            const float tall = (kind == MeshKind::Capsule || kind == MeshKind::Cylinder) ? 2.0f
                               : kind == MeshKind::Plane                                 ? 0.0f
                                                                                         : 1.0f;
            EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-3f) << name;
            EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-2f) << name;
            EXPECT_NEAR(hi.y - lo.y, tall, 1e-3f) << name;
        }
}

// Each cut of a round mesh has fewer triangles than the finer one, and every cut keeps its outline
// within the half pixel the renderer allows at the largest size it is drawn with.
TEST(Meshes, CoarserCutsHaveFewerTrianglesAndStayWithinHalfAPixel) {
    for (const MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
        const std::size_t full = makeMesh(kind, MeshDetail::Full).indices.size();
        const std::size_t coarse = makeMesh(kind, MeshDetail::Coarse).indices.size();
        const std::size_t tiny = makeMesh(kind, MeshDetail::Tiny).indices.size();
        EXPECT_LT(coarse, full);
        EXPECT_LT(tiny, coarse);
    }
    // A sphere's rim between two slices, drawn with a radius just under the switch-over size.
    const std::pair<MeshDetail, float> cuts[] = {{MeshDetail::Coarse, kCoarseMeshPixels},
                                                 {MeshDetail::Tiny, kTinyMeshPixels}};
    for (const auto& [detail, radiusPixels] : cuts) {
        const MeshData m = makeMesh(MeshKind::Sphere, detail);
        float nearest = 1;  // of the equator's edge midpoints, from the centre (unit sphere: 0.5)
        for (std::size_t i = 0; i + 1 < m.vertices.size(); ++i) {
            const Vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position;
            if (std::abs(a.y) > 1e-4f || std::abs(b.y) > 1e-4f) continue;
            nearest = std::min(nearest, ((a + b) * 0.5f).magnitude());
        }
        EXPECT_LT((0.5f - nearest) / 0.5f * radiusPixels, 0.5f) << static_cast<int>(detail);
        EXPECT_EQ(detailForPixels(radiusPixels - 0.01f), detail);
    }
    EXPECT_EQ(detailForPixels(kCoarseMeshPixels), MeshDetail::Full);
}

}  // namespace
