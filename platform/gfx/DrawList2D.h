// Flat 2D drawing handed from the UI canvas to the renderer: textured, coloured triangles in
// reference-frame pixels (1280 x 720, origin bottom-left, y up). The renderer fits that frame
// into the window with bars and draws the commands in order.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"

namespace platform {

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

struct Vertex2D {
    Vec2 pos;     ///< reference-frame pixels, y up
    Vec2 uv;      ///< 0..1 of the texture, v down from the top row
    Color color;  ///< multiplied with the texture
};

struct DrawCommand2D {
    std::shared_ptr<Texture> texture;  ///< nullptr draws plain colour
    int firstVertex = 0;
    int vertexCount = 0;  ///< a multiple of 3 (triangle list)
    Rect clip{0, 0, kReferenceWidth, kReferenceHeight};
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<DrawCommand2D> commands;
    void clear() {
        vertices.clear();
        commands.clear();
    }
    /// Appends triangles, merging with the last command when texture and clip match.
    void addTriangles(const std::shared_ptr<Texture>& texture, const Vertex2D* v, int count,
                      const Rect& clip = {0, 0, kReferenceWidth, kReferenceHeight}) {
        if (commands.empty() || commands.back().texture != texture || !(commands.back().clip == clip))
            commands.push_back({texture, static_cast<int>(vertices.size()), 0, clip});
        vertices.insert(vertices.end(), v, v + count);
        commands.back().vertexCount += count;
    }
};

}  // namespace platform
