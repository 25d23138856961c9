#include "platform/render/Meshes.h"

#include <cmath>

namespace platform {
namespace {

// Round meshes come in three tessellations: the full one, and coarser ones for things a few
// pixels across, where the outlines differ by less than half a pixel.
struct Detail {
    int slices, stacks;
};
constexpr Detail kFull{24, 16};
constexpr Detail kCoarse{12, 8};
constexpr Detail kTiny{8, 6};

// Winding: for every triangle (a, b, c), cross(b - a, c - a) points into the mesh (clockwise
// seen from outside by the right-hand rule, counter-clockwise by the left-handed world's). The
// renderer's mirror into GL view space makes these front faces counter-clockwise on screen.
void addQuad(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

std::uint16_t vertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

// A surface of revolution about y: rings of (radius, y, normal radial part, normal y).
struct Ring {
    float radius, y, nr, ny, v;
};
void revolve(MeshData& m, const std::vector<Ring>& rings, Detail detail) {
    const int slices = detail.slices;
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= slices; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / slices;
            const float cx = std::cos(a), sz = std::sin(a);
            vertex(m, {r.radius * cx, r.y, r.radius * sz}, Vec3{r.nr * cx, r.ny, r.nr * sz}.normalized(),
                   {static_cast<float>(s) / slices, r.v});
        }
    const int row = slices + 1;
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < slices; ++s) {
            const auto a = static_cast<std::uint16_t>(base + i * row + s);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + row + 1);
            const auto d = static_cast<std::uint16_t>(a + row);
            // Rings go from the top down; seen from outside, (a, d, c, b) runs the game's way. At a
            // pole one of the two triangles has no area and is left out.
            if (rings[i + 1].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, d, c});
            if (rings[i].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, c, b});
        }
}

void disc(MeshData& m, float y, float radius, bool up, Detail d) {
    const int slices = d.slices;
    const Vec3 n{0, up ? 1.0f : -1.0f, 0};
    const std::uint16_t centre = vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint16_t>(m.vertices.size());
    for (int s = 0; s <= slices; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / slices;
        vertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
               {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int s = 0; s < slices; ++s) {
        const auto a = static_cast<std::uint16_t>(first + s), b = static_cast<std::uint16_t>(a + 1);
        if (up) m.indices.insert(m.indices.end(), {centre, a, b});
        else m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

void hemisphereRings(std::vector<Ring>& rings, float radius, float yCentre, bool top, float v0, float v1, Detail d) {
    const int n = d.stacks / 2;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;                        // 0 at the pole or equator
        const float phi = top ? (t * kPi / 2) : (kPi / 2 + t * kPi / 2);  // from the +y pole
        const float ny = std::cos(phi), nr = std::sin(phi);
        rings.push_back({radius * nr, yCentre + radius * ny, nr, ny, lerpUnclamped(v0, v1, t)});
    }
}

MeshData sphere(Detail d) {
    const int stacks = d.stacks;
    MeshData m;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = kPi * static_cast<float>(i) / stacks;
        rings.push_back(
            {0.5f * std::sin(phi), 0.5f * std::cos(phi), std::sin(phi), std::cos(phi), static_cast<float>(i) / stacks});
    }
    revolve(m, rings, d);
    return m;
}

MeshData capsule(Detail d) {
    MeshData m;
    std::vector<Ring> rings;
    hemisphereRings(rings, 0.5f, 0.5f, true, 0, 0.25f, d);
    hemisphereRings(rings, 0.5f, -0.5f, false, 0.75f, 1, d);
    revolve(m, rings, d);
    return m;
}

MeshData cylinder(Detail d) {
    MeshData m;
    revolve(m, {{0.5f, 1, 1, 0, 0}, {0.5f, -1, 1, 0, 1}}, d);
    disc(m, 1, 0.5f, true, d);
    disc(m, -1, 0.5f, false, d);
    return m;
}

MeshData box() {
    MeshData m;
    struct Face {
        Vec3 n, u, v;  // normal, and the face's right and up directions seen from outside
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        const Vec3 c = f.n * 0.5f;
        const std::uint16_t a = vertex(m, c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 1});
        const std::uint16_t b = vertex(m, c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 1});
        const std::uint16_t cc = vertex(m, c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 0});
        const std::uint16_t d = vertex(m, c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 0});
        addQuad(m, a, b, cc, d);
    }
    return m;
}

MeshData plane() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    const std::uint16_t a = vertex(m, {-0.5f, 0, -0.5f}, n, {0, 1});
    const std::uint16_t b = vertex(m, {0.5f, 0, -0.5f}, n, {1, 1});
    const std::uint16_t c = vertex(m, {0.5f, 0, 0.5f}, n, {1, 0});
    const std::uint16_t d = vertex(m, {-0.5f, 0, 0.5f}, n, {0, 0});
    addQuad(m, a, b, c, d);
    return m;
}

}  // namespace

MeshData makeMesh(MeshKind kind, MeshDetail detail) {
    const Detail d = detail == MeshDetail::Tiny ? kTiny : detail == MeshDetail::Coarse ? kCoarse : kFull;
    switch (kind) {
        case MeshKind::Sphere: return sphere(d);
        case MeshKind::Capsule: return capsule(d);
        case MeshKind::Box: return box();
        case MeshKind::Plane: return plane();
        case MeshKind::Cylinder: return cylinder(d);
    }
    return box();
}

}  // namespace platform
