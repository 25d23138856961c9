#include "platform/render/GlRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Overlay2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

namespace platform {
namespace {

// The bodies are written once for GLSL 3.30 and GLSL ES 3.00; only the version line differs.
constexpr const char* kDesktopVersion = "#version 330 core\n";
constexpr const char* kEsVersion = "#version 300 es\n";

// Lit per vertex: on a software rasteriser the per-pixel work is what a frame costs, and the
// primitives are round enough for it not to show.
constexpr const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef VERTEX_COLOR
layout(location = 3) in vec4 aColor;
#endif
uniform mat4 uMvp;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
out vec2 vUv;
void main() {
    float diffuse = max(dot(normalize(uNormalMat * aNormal), uToLight), 0.0);
#ifdef VERTEX_COLOR
    vec4 base = aColor;
#else
    vec4 base = uColor;
#endif
    vColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse), base.a);
    vUv = aUv;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Compiled twice from this one source. The TEXTURED define decides whether the texture is read, so
// plain meshes pay nothing for it.
constexpr const char* kLitFs = R"(
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = texture(uTex, vUv) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

// Unlit. Positions arrive already in world units or reference pixels, and uMvp alone tells the two
// uses apart.
constexpr const char* kFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

constexpr const char* kFlatFs = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = texture(uTex, vUv) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

// Nine packed floats: position at byte 0, uv at 12, colour at 20, 36 bytes in all. The attribute
// pointers set in init() repeat this layout, so a change here must be made there too.
struct FlatVertex {
    float x, y, z, u, v, r, g, b, a;
};

// A batch's vertex: the part's placement and colour baked in.
struct BatchVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color;
};

// Returns 0 and fills error on failure. The version part has to come first, because GLSL accepts
// #version only ahead of other code; the defines follow so that they can steer the body.
GLuint compile(GLenum type, const char* version, const char* defines, const char* body, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* parts[] = {version, defines, body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        // One byte less than the buffer, so the zero-filled array stays terminated however long
        // the log is.
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* version, const char* vs, const char* fs, const char* defines, std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, version, defines, vs, error);
    if (!v) return 0;
    const GLuint f = compile(GL_FRAGMENT_SHADER, version, defines, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion, so the program keeps working and the shaders
    // go away together with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

Mat4 scaleMatrix(Vec3 s) {
    Mat4 m;
    m.at(0, 0) = s.x;
    m.at(1, 1) = s.y;
    m.at(2, 2) = s.z;
    return m;
}

// Inverse transpose of the upper 3x3, column-major, for normals under non-uniform scale.
void normalMatrix(const Mat4& m, float out[9]) {
    // Scaling x by 2 gives det = 2 and k = 0.5, so a normal's x is halved while y and z keep their
    // size. That tilts normals the right way on a stretched surface, where the model matrix itself
    // would tilt them wrongly.
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A mesh flattened to nothing along an axis has no inverse; k = 0 then gives a zero matrix
    // instead of a division by zero.
    const float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Inverse transpose equals the cofactor matrix over the determinant; stored column-major.
    const float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                             {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                             {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * k;
}

// A rectangle of window pixels, lower-left origin as GL's scissor has it, x1 and y1 past the end.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect operator&(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool overlaps(const PixelRect& o) const { return !(*this & o).empty(); }
};

constexpr PixelRect kEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// Where the corners of a local box land on screen, in window pixels; everywhere when a corner is at
// or behind the eye (the box then may reach any pixel).
PixelRect screenBounds(const Mat4& mvp, Vec3 lo, Vec3 hi, const Letterbox& box) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int c = 0; c < 8; ++c) {
        const Vec3 p{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
        const float w = mvp.at(3, 0) * p.x + mvp.at(3, 1) * p.y + mvp.at(3, 2) * p.z + mvp.at(3, 3);
        if (w <= 1e-4f) return kEverywhere;
        const float x = (mvp.at(0, 0) * p.x + mvp.at(0, 1) * p.y + mvp.at(0, 2) * p.z + mvp.at(0, 3)) / w;
        const float y = (mvp.at(1, 0) * p.x + mvp.at(1, 1) * p.y + mvp.at(1, 2) * p.z + mvp.at(1, 3)) / w;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // A pixel of slack each side for rounding; far off the frame is as good as just off it.
    const auto px = [&](float ndc, int origin, int size) {
        return origin + (std::clamp(ndc, -2.0f, 2.0f) + 1) * 0.5f * static_cast<float>(size);
    };
    return {static_cast<int>(std::floor(px(x0, box.x, box.width))) - 1,
            static_cast<int>(std::floor(px(y0, box.y, box.height))) - 1,
            static_cast<int>(std::ceil(px(x1, box.x, box.width))) + 1,
            static_cast<int>(std::ceil(px(y1, box.y, box.height))) + 1};
}

}  // namespace

struct GlRenderer::State {
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        void release() {
            if (vao) glDeleteVertexArrays(1, &vao);
            if (vbo) glDeleteBuffers(1, &vbo);
            if (ibo) glDeleteBuffers(1, &ibo);
            *this = {};
        }
    };
    struct Batch {  // a MeshBatch's merged geometry: every part at every detail
        const MeshBatch* owner = nullptr;
        std::uint32_t version = 0;
        Mesh mesh;
        // Where each part's triangles start in the index buffer and how many, by detail and part;
        // within a detail the parts lie by kind, so parts of one kind and detail draw in one run.
        std::vector<std::uint32_t> order;  // the parts in that layout
        std::vector<GLsizei> first[kMeshDetails], count[kMeshDetails];
        int unusedFrames = 0;
    };
    struct Tex {
        std::weak_ptr<Texture> source;
        GLuint name = 0;
        std::uint32_t version = 0;
        bool linear = true;
        bool translucent = false;  // some pixel is not fully opaque
        // The largest block of fully opaque texels found (see opaqueTexels), for this version.
        bool opaqueKnown = false;
        int ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;
    };
    struct Pending {  // a world draw, sorted by depth
        float depth;
        const Renderable* what;
        PixelRect area = kEverywhere;  // the window pixels it may touch, when that matters
    };

    bool ready = false;
    struct Lit {
        GLuint program = 0;
        // GL silently ignores a uniform set at location -1, so a program may lack some of these.
        GLint mvp = -1, normal = -1, color = -1, toLight = -1, lightColor = -1, ambient = -1, tex = -1;
    };
    Lit plain, textured;  // untextured meshes skip the texture fetch
    Lit batched;          // colour per vertex, for batches
    struct Flat {
        GLuint program = 0;
        GLint mvp = -1, tex = -1;
    };
    Flat flat, flatPlain;            // flat colour times a texture; flat colour alone (2D without a picture)
    Mesh meshes[5][kMeshDetails];    // by kind, then detail (the round ones cut coarser when small)
    MeshData unit[5][kMeshDetails];  // the same on the CPU, for building batches
    std::unordered_map<std::uint64_t, Batch> batches;  // by the batch's instance id
    GLuint streamVao = 0, streamVbo = 0;
    GLuint white = 0, dot = 0;
    std::unordered_map<std::uint64_t, Tex> textures;
    int framesSinceSweep = 0;
    std::vector<FlatVertex> stream;
    std::vector<Pending> blended;
    std::vector<const ParticleSystem*> systems;  // drawn in their sorting order
    std::vector<Pending> opaque;                 // drawn near to far
    DrawList2D overlay;
    std::vector<PixelRect> under;  // the regions drawn beneath the frame's opaque cover (or all of it)

    GLuint textureFor(const std::shared_ptr<Texture>& t) {
        if (!t) return white;
        if (t->width() <= 0 || t->height() <= 0 ||
            t->pixels().size() < static_cast<std::size_t>(t->width()) * t->height() * 4) {
            Log::once(LogLevel::Warning, "gl-bad-texture-" + std::to_string(t->id()),
                      "renderer: texture '" + t->name() + "' has fewer pixels than its size; drawn plain");
            return white;
        }
        Tex& slot = textures[t->id()];
        if (!slot.name) glGenTextures(1, &slot.name);
        if (slot.version != t->version() || slot.linear != t->linearFilter || slot.source.expired()) {
            glBindTexture(GL_TEXTURE_2D, slot.name);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels().data());
            const GLint filter = t->linearFilter ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            slot.version = t->version();
            slot.linear = t->linearFilter;
            slot.source = t;
            slot.translucent = false;
            slot.opaqueKnown = false;
            const auto& px = t->pixels();
            for (std::size_t i = 3; i < px.size(); i += 4)
                if (px[i] != 255) {
                    slot.translucent = true;
                    break;
                }
        }
        return slot.name;
    }

    /// The batch's geometry, built again when its parts changed.
    const Batch& batchFor(const MeshBatch& mb) {
        Batch& b = batches[mb.instanceId()];
        b.unusedFrames = 0;
        if (b.owner == &mb && b.version == mb.version() && b.mesh.vao) return b;
        b.owner = &mb;
        b.version = mb.version();
        const auto& parts = mb.parts();
        b.order.resize(parts.size());
        for (std::uint32_t i = 0; i < parts.size(); ++i) b.order[i] = i;
        std::stable_sort(b.order.begin(), b.order.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return parts[x].mesh < parts[y].mesh; });
        std::vector<BatchVertex> vertices;
        std::vector<std::uint32_t> indices;
        for (int d = 0; d < kMeshDetails; ++d) {
            b.first[d].assign(parts.size(), 0);
            b.count[d].assign(parts.size(), 0);
            for (const std::uint32_t p : b.order) {
                const MeshBatch::Part& part = parts[p];
                const auto kind = static_cast<std::size_t>(part.mesh);
                if (kind >= std::size(unit)) continue;
                const MeshData& m = unit[kind][d];
                const Mat4 place = part.local * scaleMatrix(part.size);
                float nm[9];
                normalMatrix(place, nm);
                const auto base = static_cast<std::uint32_t>(vertices.size());
                for (const MeshVertex& v : m.vertices) {
                    const Vec3 n{nm[0] * v.normal.x + nm[3] * v.normal.y + nm[6] * v.normal.z,
                                 nm[1] * v.normal.x + nm[4] * v.normal.y + nm[7] * v.normal.z,
                                 nm[2] * v.normal.x + nm[5] * v.normal.y + nm[8] * v.normal.z};
                    vertices.push_back({place.multiplyPoint(v.position), n, v.uv, part.color});
                }
                b.first[d][p] = static_cast<GLsizei>(indices.size());
                b.count[d][p] = static_cast<GLsizei>(m.indices.size());
                for (const std::uint16_t i : m.indices) indices.push_back(base + i);
            }
        }
        Mesh& g = b.mesh;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glBindVertexArray(g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const auto attrib = [](GLuint at, GLint n, std::size_t offset) {
                glEnableVertexAttribArray(at);
                glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offset));
            };
            attrib(0, 3, offsetof(BatchVertex, position));
            attrib(1, 3, offsetof(BatchVertex, normal));
            attrib(2, 2, offsetof(BatchVertex, uv));
            attrib(3, 4, offsetof(BatchVertex, color));
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(indices.size());
        g.indexType = GL_UNSIGNED_INT;
        glBindVertexArray(0);
        return b;
    }

    void sweepTextures() {
        if (++framesSinceSweep < 120) return;
        framesSinceSweep = 0;
        // Batches not drawn for a while are gone or hidden: their copies go (built again if shown).
        for (auto it = batches.begin(); it != batches.end();) {
            it->second.unusedFrames += 120;
            if (it->second.unusedFrames > 240) {
                it->second.mesh.release();
                it = batches.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// Uploads when needed; true when the picture has see-through pixels.
    bool translucent(const std::shared_ptr<Texture>& t) {
        if (!t) return false;
        textureFor(t);
        const auto it = textures.find(t->id());
        // A picture that textureFor() turned down may have no slot, so the lookup has to allow for
        // a miss.
        return it != textures.end() && it->second.translucent;
    }

    /// A block of the picture's texels, [x0, x1) x [y0, y1) from the top-left, that are all fully
    /// opaque: the whole picture shrunk edge by edge until each edge is (a rounded panel keeps most
    /// of its middle). Empty when the picture has no such block.
    bool opaqueTexels(const std::shared_ptr<Texture>& t, int& x0, int& y0, int& x1, int& y1) {
        if (textureFor(t) == white) {  // a broken picture is drawn plain white
            x0 = y0 = 0;
            x1 = y1 = 1 << 20;
            return true;
        }
        Tex& slot = textures[t->id()];
        if (!slot.opaqueKnown) {
            slot.opaqueKnown = true;
            const int w = t->width(), h = t->height();
            const auto& px = t->pixels();
            const auto solid = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] == 255; };
            int a = 0, b = 0, c = w, d = h;
            while (a < c && b < d) {
                bool top = true, bottom = true, left = true, right = true;
                for (int x = a; x < c && (top || bottom); ++x) {
                    top = top && solid(x, b);
                    bottom = bottom && solid(x, d - 1);
                }
                for (int y = b; y < d && (left || right); ++y) {
                    left = left && solid(a, y);
                    right = right && solid(c - 1, y);
                }
                if (top && bottom && left && right) break;
                b += !top;
                d -= !bottom;
                a += !left;
                c -= !right;
            }
            slot.ox0 = a, slot.oy0 = b, slot.ox1 = c, slot.oy1 = d;
        }
        x0 = slot.ox0, y0 = slot.oy0, x1 = slot.ox1, y1 = slot.oy1;
        return x1 > x0 && y1 > y0;
    }

    /// The window pixels a 2D command paints with fully opaque pixels, where it is one upright quad of
    /// an opaque colour over opaque texels; empty otherwise.
    PixelRect opaqueCover(const DrawCommand2D& cmd, const Letterbox& box) {
        if (cmd.vertexCount != 6 || cmd.firstVertex < 0 ||
            static_cast<std::size_t>(cmd.firstVertex) + 6 > overlay.vertices.size())
            return {};
        const Vertex2D* v = &overlay.vertices[static_cast<std::size_t>(cmd.firstVertex)];
        float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
        for (int i = 0; i < 6; ++i) {
            if (!(v[i].color.a >= 1)) return {};
            x0 = std::min(x0, v[i].pos.x), x1 = std::max(x1, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y), y1 = std::max(y1, v[i].pos.y);
        }
        if (!(x1 - x0 >= 2 && y1 - y0 >= 2)) return {};
        // Corners only, each texture coordinate following one axis, and the two triangles halves
        // of the rectangle on either side of a diagonal (each leaves out the corner the other has alone).
        float uAt[2] = {0, 0}, vAt[2] = {0, 0};
        bool uSeen[2] = {}, vSeen[2] = {};
        int missing[2] = {0, 0};
        for (int tri = 0; tri < 2; ++tri) {
            int has = 0;
            for (int i = tri * 3; i < tri * 3 + 3; ++i) {
                const int cx = v[i].pos.x == x1 ? 1 : v[i].pos.x == x0 ? 0 : -1;
                const int cy = v[i].pos.y == y1 ? 1 : v[i].pos.y == y0 ? 0 : -1;
                if (cx < 0 || cy < 0) return {};
                if (uSeen[cx] && uAt[cx] != v[i].uv.x) return {};
                if (vSeen[cy] && vAt[cy] != v[i].uv.y) return {};
                uSeen[cx] = vSeen[cy] = true;
                uAt[cx] = v[i].uv.x;
                vAt[cy] = v[i].uv.y;
                has |= 1 << (cx + 2 * cy);
            }
            if (__builtin_popcount(static_cast<unsigned>(has)) != 3) return {};
            missing[tri] = 15 & ~has;
        }
        if ((missing[0] | missing[1]) != 9 && (missing[0] | missing[1]) != 6) return {};  // opposite corners
        // Where the texture coordinates stay on opaque texels (bilinear reads half a texel around).
        float lx = x0, hx = x1, ly = y0, hy = y1;
        if (cmd.texture) {
            int tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
            if (!opaqueTexels(cmd.texture, tx0, ty0, tx1, ty1)) return {};
            const float w = static_cast<float>(cmd.texture->width()), h = static_cast<float>(cmd.texture->height());
            const auto keep = [](float from, float to, float c0, float c1, float lo, float hi, float& a, float& b) {
                // The coordinate runs c0 at `from` to c1 at `to`; keep where it is within [lo, hi].
                if (c0 == c1) {
                    if (c0 < lo || c0 > hi) a = b = from;
                    return;
                }
                float p = from + (lo - c0) / (c1 - c0) * (to - from), q = from + (hi - c0) / (c1 - c0) * (to - from);
                if (p > q) std::swap(p, q);
                a = std::max(a, p);
                b = std::min(b, q);
            };
            const float ulo = tx0 == 0 ? -1e30f : (static_cast<float>(tx0) + 0.5f) / w;
            const float uhi = static_cast<float>(tx1) >= w ? 1e30f : (static_cast<float>(tx1) - 0.5f) / w;
            const float vlo = ty0 == 0 ? -1e30f : (static_cast<float>(ty0) + 0.5f) / h;
            const float vhi = static_cast<float>(ty1) >= h ? 1e30f : (static_cast<float>(ty1) - 0.5f) / h;
            keep(x0, x1, uAt[0], uAt[1], ulo, uhi, lx, hx);
            keep(y0, y1, vAt[0], vAt[1], vlo, vhi, ly, hy);
        }
        lx = std::max(lx, cmd.clip.x), hx = std::min(hx, cmd.clip.x + cmd.clip.width);
        ly = std::max(ly, cmd.clip.y), hy = std::min(hy, cmd.clip.y + cmd.clip.height);
        // Whole window pixels well inside, a pixel of slack for rounding.
        const float sx = static_cast<float>(box.width) / kReferenceWidth;
        const float sy = static_cast<float>(box.height) / kReferenceHeight;
        const PixelRect r{
            static_cast<int>(std::ceil(box.x + lx * sx)) + 1, static_cast<int>(std::ceil(box.y + ly * sy)) + 1,
            static_cast<int>(std::floor(box.x + hx * sx)) - 1, static_cast<int>(std::floor(box.y + hy * sy)) - 1};
        return r & PixelRect{box.x, box.y, box.x + box.width, box.y + box.height};
    }

    GLuint makeTexture(int w, int h, const std::vector<std::uint8_t>& rgba) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    }

    void drawStream(const Mat4& mvp, GLuint texture, GLenum mode = GL_TRIANGLES) {
        if (stream.empty()) return;
        glUseProgram(flat.program);
        glUniformMatrix4fv(flat.mvp, 1, GL_FALSE, mvp.m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(FlatVertex)), stream.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(stream.size()));
        stream.clear();
    }

    void quad(Vec3 centre, Vec3 right, Vec3 up, float u0, float v0, float u1, float v1, Color c) {
        // right/up are the half extents; v0 is the top of the picture.
        const Vec3 bl = centre - right - up, br = centre + right - up, tr = centre + right + up,
                   tl = centre - right + up;
        // Two triangles, a-b-d and a-d-e, share the diagonal from bottom left to top right. The
        // bottom corners take v1 because row 0 of a picture is its top.
        const FlatVertex a{bl.x, bl.y, bl.z, u0, v1, c.r, c.g, c.b, c.a};
        const FlatVertex b{br.x, br.y, br.z, u1, v1, c.r, c.g, c.b, c.a};
        const FlatVertex d{tr.x, tr.y, tr.z, u1, v0, c.r, c.g, c.b, c.a};
        const FlatVertex e{tl.x, tl.y, tl.z, u0, v0, c.r, c.g, c.b, c.a};
        stream.insert(stream.end(), {a, b, d, a, d, e});
    }
};

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}
// Makes no GL calls, so it needs no context; GL objects are deleted in release().
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string& error) {
    State& s = *s_;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no current GL context";
        return false;
    }
    const char* shaderVersion = std::strncmp(version, "OpenGL ES", 9) == 0 ? kEsVersion : kDesktopVersion;
    for (State::Lit* lit : {&s.plain, &s.textured, &s.batched}) {
        const char* defines = lit == &s.textured  ? "#define TEXTURED 1\n"
                              : lit == &s.batched ? "#define VERTEX_COLOR 1\n"
                                                  : "";
        lit->program = link(shaderVersion, kLitVs, kLitFs, defines, error);
        if (!lit->program) return false;
        lit->mvp = glGetUniformLocation(lit->program, "uMvp");
        lit->normal = glGetUniformLocation(lit->program, "uNormalMat");
        lit->color = glGetUniformLocation(lit->program, "uColor");
        lit->toLight = glGetUniformLocation(lit->program, "uToLight");
        lit->lightColor = glGetUniformLocation(lit->program, "uLightColor");
        lit->ambient = glGetUniformLocation(lit->program, "uAmbient");
        lit->tex = glGetUniformLocation(lit->program, "uTex");
        glUseProgram(lit->program);
        glUniform1i(lit->tex, 0);
    }
    for (State::Flat* flat : {&s.flat, &s.flatPlain}) {
        flat->program = link(shaderVersion, kFlatVs, kFlatFs, flat == &s.flat ? "#define TEXTURED 1\n" : "", error);
        if (!flat->program) return false;
        flat->mvp = glGetUniformLocation(flat->program, "uMvp");
        flat->tex = glGetUniformLocation(flat->program, "uTex");
        glUseProgram(flat->program);
        glUniform1i(flat->tex, 0);
    }

    for (int k = 0; k < 5 * kMeshDetails; ++k) {
        const MeshData& data = s.unit[k % 5][k / 5] = makeMesh(static_cast<MeshKind>(k % 5),
                                                               static_cast<MeshDetail>(k / 5));
        State::Mesh& m = s.meshes[k % 5][k / 5];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        m.count = static_cast<GLsizei>(data.indices.size());
    }

    glGenVertexArrays(1, &s.streamVao);
    glBindVertexArray(s.streamVao);
    glGenBuffers(1, &s.streamVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    s.white = s.makeTexture(1, 1, {255, 255, 255, 255});
    // A soft round dot for particles without a texture of their own.
    constexpr int kDot = 32;
    std::vector<std::uint8_t> dot(kDot * kDot * 4);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            const float dx = (x + 0.5f) / kDot * 2 - 1, dy = (y + 0.5f) / kDot * 2 - 1;
            const float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            std::uint8_t* p = &dot[(y * kDot + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(std::min(1.0f, a * 1.6f) * 255));
        }
    s.dot = s.makeTexture(kDot, kDot, dot);

    glUseProgram(0);
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    s.ready = true;
    return true;
}

void GlRenderer::release() {
    State& s = *s_;
    if (s.plain.program) glDeleteProgram(s.plain.program);
    if (s.textured.program) glDeleteProgram(s.textured.program);
    if (s.batched.program) glDeleteProgram(s.batched.program);
    for (const State::Flat* flat : {&s.flat, &s.flatPlain})
        if (flat->program) glDeleteProgram(flat->program);
    for (auto& kind : s.meshes)
        for (State::Mesh& m : kind) m.release();
    for (auto& [id, b] : s.batches) b.mesh.release();
    s.batches.clear();
    if (s.streamVao) glDeleteVertexArrays(1, &s.streamVao);
    if (s.streamVbo) glDeleteBuffers(1, &s.streamVbo);
    for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.name);
    s.textures.clear();
    if (s.white) glDeleteTextures(1, &s.white);
    if (s.dot) glDeleteTextures(1, &s.dot);
    s_ = std::make_unique<State>();
}

void GlRenderer::draw(Engine& engine, unsigned framebuffer, int width, int height) {
    State& s = *s_;
    if (!s.ready || width <= 0 || height <= 0) return;
    engine.beforeDraw();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const Letterbox box = Letterbox::fit(width, height);
    const Camera* camera = Camera::main();
    const Color clear = camera ? camera->clearColor : Color(0.1f, 0.1f, 0.12f, 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    if (box.width == width && box.height == height) {
        // No bars: one clear does (a full-frame clear is a real cost on a software rasteriser).
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.width, box.height);
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.width, box.height);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(box.x, box.y, box.width, box.height);

    // The 2D layers first: where one of their pictures is fully opaque (a popup's panel), nothing
    // drawn before it shows, so the world and the layers under it are drawn only around it.
    Overlays2D* overlays = engine.findService<Overlays2D>();
    if (overlays) overlays->build(s.overlay);
    else s.overlay.clear();
    const PixelRect frame{box.x, box.y, box.x + box.width, box.y + box.height};
    int coverCommand = -1;
    PixelRect cover;
    long coverArea = 0;
    // A cover must hide enough to pay for drawing the rest in up to four pieces.
    const long worthIt = static_cast<long>(box.width) * box.height / 16;
    for (std::size_t i = 0; i < s.overlay.commands.size(); ++i) {
        const PixelRect r = s.opaqueCover(s.overlay.commands[i], box);
        const long area = r.empty() ? 0 : static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
        if (area > coverArea && area >= worthIt) {
            coverCommand = static_cast<int>(i);
            cover = r;
            coverArea = area;
        }
    }
    s.under.clear();
    if (coverCommand < 0) {
        s.under.push_back(frame);
    } else {  // the bands below and above the cover, then its left and right
        for (const PixelRect& band :
             {PixelRect{frame.x0, frame.y0, frame.x1, cover.y0}, PixelRect{frame.x0, cover.y1, frame.x1, frame.y1},
              PixelRect{frame.x0, cover.y0, cover.x0, cover.y1}, PixelRect{cover.x1, cover.y0, frame.x1, cover.y1}})
            if (!band.empty()) s.under.push_back(band);
    }
    const bool split = coverCommand >= 0;

    RenderWorld& world = engine.service<RenderWorld>();
    if (camera) {
        const Mat4 vp = camera->viewProjection();
        const Vec3 eye = camera->transform().position();
        const Vec3 camForward = camera->transform().forward();
        const Vec3 camRight = camera->transform().right();
        const Vec3 camUp = camera->transform().up();
        const float alpha = world.interpolate ? Time::fixedAlpha() : 1.0f;

        const Light* light = Light::main();
        const Vec3 toLight = light ? -light->direction().normalized() : Vec3{0.3f, 0.9f, -0.3f}.normalized();
        const Color lc = light ? light->color : Color::white();
        const float li = light ? light->intensity : 0.6f;
        const Color amb = light ? light->ambient : Color(0.5f, 0.5f, 0.55f, 1);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Meshes wind so that in the left-handed world a triangle's edge cross product points
        // inward; the mirror into GL's right-handed view space turns front faces counter-clockwise.
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);
        for (const State::Lit* lit : {&s.plain, &s.textured, &s.batched}) {
            glUseProgram(lit->program);
            glUniform3f(lit->toLight, toLight.x, toLight.y, toLight.z);
            glUniform3f(lit->lightColor, lc.r * li, lc.g * li, lc.b * li);
            glUniform3f(lit->ambient, amb.r, amb.g, amb.b);
        }
        GLuint current = 0;  // the program in use, once a draw has picked one
        glActiveTexture(GL_TEXTURE0);

        // How many pixels one unit at depth 1 covers on screen.
        const float pixelsPerUnit = 0.5f * static_cast<float>(box.height) /
                                    std::tan(0.5f * camera->fieldOfView * kPi / 180.0f);
        // The coarsest cut of a round mesh whose outline strays by under half a pixel.
        auto detailFor = [&](MeshKind kind, const Mat4& model) {
            if (!isRound(kind)) return MeshDetail::Full;
            const Vec3 centre = model.multiplyPoint({0, 0, 0});
            const float depth = dot(centre - eye, camForward);
            if (depth <= camera->nearClip) return MeshDetail::Full;
            // The cut shows in the round outline: 0.5 across the unit meshes, and along y the
            // capsule's caps (0.5 of its height of 2); a cylinder is straight along y.
            const float along = kind == MeshKind::Cylinder ? 0.0f : 0.5f;
            const float reach = std::max({model.multiplyVector({0.5f, 0, 0}).magnitude(),
                                          model.multiplyVector({0, along, 0}).magnitude(),
                                          model.multiplyVector({0, 0, 0.5f}).magnitude()});
            return detailForPixels(reach * pixelsPerUnit / depth);
        };
        s.blended.clear();
        auto drawMesh = [&](const MeshRenderer& mr) {
            const Mat4 model = mr.drawMatrix(alpha) * scaleMatrix(mr.size);
            const Mat4 mvp = vp * model;
            float nm[9];
            normalMatrix(model, nm);
            const State::Lit& lit = mr.texture ? s.textured : s.plain;
            if (current != lit.program) {
                glUseProgram(lit.program);
                current = lit.program;
            }
            glUniformMatrix4fv(lit.mvp, 1, GL_FALSE, mvp.m);
            glUniformMatrix3fv(lit.normal, 1, GL_FALSE, nm);
            glUniform4f(lit.color, mr.color.r, mr.color.g, mr.color.b, mr.color.a);
            if (mr.texture) glBindTexture(GL_TEXTURE_2D, s.textureFor(mr.texture));
            const auto kind = static_cast<std::size_t>(mr.mesh);
            if (kind >= std::size(s.meshes)) return;
            const State::Mesh& m = s.meshes[kind][static_cast<std::size_t>(detailFor(mr.mesh, model))];
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.count, m.indexType, nullptr);
        };
        // A batch in one draw, cut as finely as its largest round part on screen needs.
        auto drawBatch = [&](const MeshBatch& mb) {
            if (mb.parts().empty()) return;
            const Mat4 model = mb.drawMatrix(alpha);
            const Mat4 mvp = vp * model;
            float nm[9];
            normalMatrix(model, nm);
            if (current != s.batched.program) {
                glUseProgram(s.batched.program);
                current = s.batched.program;
            }
            glUniformMatrix4fv(s.batched.mvp, 1, GL_FALSE, mvp.m);
            glUniformMatrix3fv(s.batched.normal, 1, GL_FALSE, nm);
            const State::Batch& b = s.batchFor(mb);
            glBindVertexArray(b.mesh.vao);
            // Each part at its own detail; runs of parts that lie next to each other draw at once.
            GLsizei runFirst = 0, runCount = 0;
            for (const std::uint32_t p : b.order) {
                const MeshBatch::Part& part = mb.parts()[p];
                const auto d = static_cast<std::size_t>(
                    detailFor(part.mesh, model * part.local * scaleMatrix(part.size)));
                const GLsizei first = b.first[d][p], count = b.count[d][p];
                if (runCount > 0 && first == runFirst + runCount) {
                    runCount += count;
                    continue;
                }
                if (runCount > 0)
                    glDrawElements(GL_TRIANGLES, runCount, GL_UNSIGNED_INT,
                                   reinterpret_cast<void*>(static_cast<std::size_t>(runFirst) * sizeof(std::uint32_t)));
                runFirst = first;
                runCount = count;
            }
            if (runCount > 0)
                glDrawElements(GL_TRIANGLES, runCount, GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::size_t>(runFirst) * sizeof(std::uint32_t)));
        };
        auto drawSprite = [&](const SpriteRenderer& sr) {
            const Sprite& sp = *sr.sprite;
            const Texture& tex = *sp.texture;
            const float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100;
            const Mat4 m = sr.drawMatrix(alpha);
            const Vec3 scl = sr.transform().lossyScale();
            const float w = sp.rect.width / ppu, h = sp.rect.height / ppu;
            Vec3 right, up;
            Vec3 origin = m.multiplyPoint({0, 0, 0});
            if (sr.billboard) {
                right = camRight * (w * scl.x);
                up = camUp * (h * scl.y);
            } else {
                right = m.multiplyVector({w, 0, 0});
                up = m.multiplyVector({0, h, 0});
            }
            const Vec3 centre = origin + right * (0.5f - sp.pivot.x) + up * (0.5f - sp.pivot.y);
            float u0 = sp.rect.x / static_cast<float>(tex.width());
            float u1 = (sp.rect.x + sp.rect.width) / static_cast<float>(tex.width());
            const float v0 = sp.rect.y / static_cast<float>(tex.height());
            const float v1 = (sp.rect.y + sp.rect.height) / static_cast<float>(tex.height());
            if (sr.flipX) std::swap(u0, u1);
            glDisable(GL_CULL_FACE);
            s.quad(centre, right * 0.5f, up * 0.5f, u0, v0, u1, v1, sr.color);
            s.drawStream(vp, s.textureFor(sp.texture));
            glEnable(GL_CULL_FACE);
            current = 0;  // the flat program is in use now
        };
        s.opaque.clear();
        for (const Renderable* r : world.renderables()) {
            if (!r->visible || !r->isActiveAndEnabled()) continue;
            const auto* mr = dynamic_cast<const MeshRenderer*>(r);
            const auto* mb = mr ? nullptr : dynamic_cast<const MeshBatch*>(r);
            const Vec3 at = mb ? r->transform().localToWorldMatrix().multiplyPoint(mb->centre())
                               : r->transform().position();
            const float depth = dot(at - eye, camForward);
            // Drawn in pieces, each mesh goes only to the pieces its box on screen reaches.
            PixelRect area = kEverywhere;
            if (split && mr) {
                Vec3 lo, hi;
                unitMeshBounds(mr->mesh, lo, hi);
                area = screenBounds(vp * mr->drawMatrix(alpha) * scaleMatrix(mr->size), lo, hi, box);
            } else if (split && mb && !mb->parts().empty()) {
                area = screenBounds(vp * mb->drawMatrix(alpha), mb->boundsMin(), mb->boundsMax(), box);
            }
            const auto* sr = mr || mb ? nullptr : dynamic_cast<const SpriteRenderer*>(r);
            if (sr) {
                if (!sr->sprite || !sr->sprite->texture || sr->sprite->texture->width() <= 0 ||
                    sr->sprite->texture->height() <= 0)
                    continue;
                // A sprite faded out to nothing (the backdrop's second layer between cross-fades)
                // changes no pixel; a fully opaque one is drawn with the opaque meshes, unblended.
                if (sr->color.a <= 0) {
                    s.textureFor(sr->sprite->texture);  // kept ready, as when it was drawn: no hitch as it fades in
                    continue;
                }
                if (sr->color.a >= 0.999f && !s.translucent(sr->sprite->texture)) s.opaque.push_back({depth, r, area});
                else s.blended.push_back({depth, r, area});
                continue;
            }
            if ((mr && mr->color.a >= 0.999f && !s.translucent(mr->texture)) || (mb && mb->opaque()))
                s.opaque.push_back({depth, r, area});
            else s.blended.push_back({depth, r, area});
        }
        // Opaque meshes near to far: the depth test then skips shading what is hidden behind
        // them, which is most of the cost on a software rasteriser.
        std::sort(s.opaque.begin(), s.opaque.end(),
                  [](const State::Pending& a, const State::Pending& b) { return a.depth < b.depth; });
        // See-through meshes and sprites, far to near, over the opaque scene.
        std::stable_sort(s.blended.begin(), s.blended.end(), [](const State::Pending& a, const State::Pending& b) {
            if (a.what->sortingOrder != b.what->sortingOrder) return a.what->sortingOrder < b.what->sortingOrder;
            return a.depth > b.depth;
        });
        s.systems.assign(world.particleSystems().begin(), world.particleSystems().end());
        std::stable_sort(s.systems.begin(), s.systems.end(), [](const ParticleSystem* a, const ParticleSystem* b) {
            return a->sortingOrder < b->sortingOrder;
        });
        for (const PixelRect& band : s.under) {
            glScissor(band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0);
            current = 0;  // the particles of the piece before used their own program
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
            for (const State::Pending& p : s.opaque) {
                if (!p.area.overlaps(band)) continue;
                if (const auto* mr = dynamic_cast<const MeshRenderer*>(p.what)) drawMesh(*mr);
                else if (const auto* mb = dynamic_cast<const MeshBatch*>(p.what)) drawBatch(*mb);
                else drawSprite(*static_cast<const SpriteRenderer*>(p.what));
            }

            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            for (const State::Pending& p : s.blended) {
                if (!p.area.overlaps(band)) continue;
                if (const auto* mr = dynamic_cast<const MeshRenderer*>(p.what)) {
                    current = 0;  // the sprite path switched programs
                    glDepthMask(GL_FALSE);
                    drawMesh(*mr);
                    glDepthMask(GL_TRUE);
                } else if (const auto* mb = dynamic_cast<const MeshBatch*>(p.what)) {
                    current = 0;
                    glDepthMask(GL_FALSE);
                    drawBatch(*mb);
                    glDepthMask(GL_TRUE);
                } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(p.what)) {
                    drawSprite(*sr);
                }
            }

            // Particles: soft quads facing the camera, depth-tested but not hiding each other.
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            for (const ParticleSystem* ps : s.systems) {
                if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
                for (const Particle& p : ps->particles()) {
                    const float half = ps->sizeAt(p) * 0.5f;
                    Color c = ps->color;
                    c.a *= clamp01(ps->alphaAt(p));
                    s.quad(p.position, camRight * half, camUp * half, 0, 0, 1, 1, c);
                }
                s.drawStream(vp, ps->texture ? s.textureFor(ps->texture) : s.dot);
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    // 2D layers (the UI canvas and friends) over the 3D view, in reference pixels.
    if (overlays) {
        if (!s.overlay.commands.empty()) {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            Mat4 ortho;
            ortho.at(0, 0) = 2 / kReferenceWidth;
            ortho.at(1, 1) = 2 / kReferenceHeight;
            ortho.at(0, 3) = -1;
            ortho.at(1, 3) = -1;
            // Every layer's triangles in one upload; each command then draws its own range.
            s.stream.clear();
            for (const Vertex2D& v : s.overlay.vertices)
                s.stream.push_back({v.pos.x, v.pos.y, 0, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
            glBindVertexArray(s.streamVao);
            glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.stream.size() * sizeof(FlatVertex)),
                         s.stream.data(), GL_STREAM_DRAW);
            s.stream.clear();
            for (const State::Flat* flat : {&s.flat, &s.flatPlain}) {
                glUseProgram(flat->program);
                glUniformMatrix4fv(flat->mvp, 1, GL_FALSE, ortho.m);
            }
            glActiveTexture(GL_TEXTURE0);
            GLuint program = s.flatPlain.program;
            for (std::size_t c = 0; c < s.overlay.commands.size(); ++c) {
                const DrawCommand2D& cmd = s.overlay.commands[c];
                const int end = std::min<int>(cmd.firstVertex + cmd.vertexCount,
                                              static_cast<int>(s.overlay.vertices.size()));
                if (cmd.firstVertex < 0 || end <= cmd.firstVertex) continue;
                // The clip rect in window pixels, kept inside the frame.
                const int cx0 = std::max(box.x, static_cast<int>(std::floor(box.x + cmd.clip.x * box.scale)));
                const int cy0 = std::max(box.y, static_cast<int>(std::floor(box.y + cmd.clip.y * box.scale)));
                const int cx1 = std::min(
                    box.x + box.width, static_cast<int>(std::ceil(box.x + (cmd.clip.x + cmd.clip.width) * box.scale)));
                const int cy1 = std::min(
                    box.y + box.height,
                    static_cast<int>(std::ceil(box.y + (cmd.clip.y + cmd.clip.height) * box.scale)));
                PixelRect clip{cx0, cy0, cx1, cy1};
                if (clip.empty()) continue;
                // Under the cover, and the cover's own rim: only around it, where the triangles reach.
                const bool around = static_cast<int>(c) <= coverCommand;
                if (around) {
                    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                    for (int i = cmd.firstVertex; i < end; ++i) {
                        const Vec2 p = s.overlay.vertices[static_cast<std::size_t>(i)].pos;
                        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                    }
                    const float sx = static_cast<float>(box.width) / kReferenceWidth;
                    const float sy = static_cast<float>(box.height) / kReferenceHeight;
                    clip = clip & PixelRect{static_cast<int>(std::floor(box.x + x0 * sx)) - 1,
                                            static_cast<int>(std::floor(box.y + y0 * sy)) - 1,
                                            static_cast<int>(std::ceil(box.x + x1 * sx)) + 1,
                                            static_cast<int>(std::ceil(box.y + y1 * sy)) + 1};
                }
                const State::Flat& flat = cmd.texture ? s.flat : s.flatPlain;
                if (program != flat.program) {
                    glUseProgram(flat.program);
                    program = flat.program;
                }
                if (cmd.texture) glBindTexture(GL_TEXTURE_2D, s.textureFor(cmd.texture));
                if (static_cast<int>(c) == coverCommand) {
                    // Its opaque middle replaces what is there: no blending needed, and none
                    // is cheaper (the same pixels: a fully opaque source blends to itself).
                    const PixelRect r = clip & cover;
                    glDisable(GL_BLEND);
                    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                    glDrawArrays(GL_TRIANGLES, cmd.firstVertex, end - cmd.firstVertex);
                    glEnable(GL_BLEND);
                }
                const PixelRect* regions = around ? s.under.data() : &frame;
                const std::size_t count = around ? s.under.size() : 1;
                for (std::size_t k = 0; k < count; ++k) {
                    const PixelRect r = clip & regions[k];
                    if (r.empty()) continue;
                    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                    glDrawArrays(GL_TRIANGLES, cmd.firstVertex, end - cmd.firstVertex);
                }
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    s.sweepTextures();
#ifndef __EMSCRIPTEN__
    // Not in the browser: there glGetError waits for the GPU process to finish the whole frame.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR)
        Log::once(LogLevel::Warning, "gl-draw-error", "renderer: GL error " + std::to_string(err) + " while drawing");
#endif
}

// Blocks until the GPU has carried out everything issued so far.
void GlRenderer::finish() {
    if (s_->ready) glFinish();
}

// Returns the target's pixels as RGBA, or an image left at its defaults when the renderer is not
// ready or the size is not positive. The call waits for the drawing to complete.
FrameImage GlRenderer::read(unsigned framebuffer, int width, int height) {
    FrameImage img;
    if (!s_->ready || width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL reads bottom row first; pictures keep row 0 at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With height 5 it swaps 0 with 4 and 1 with 3,
    // and row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = img.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = img.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the frame is opaque
    return img;
}

}  // namespace platform
