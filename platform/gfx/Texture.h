// Pictures in memory: what sprite recipes draw, what the UI and the world show, and what the
// renderer uploads (it watches `version` to know when to upload again).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// Axis-aligned rectangle: x, y of the lower-left corner, then width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

/// RGBA8 pixels, row 0 at the top.
class Texture {
public:
    Texture(int width, int height, std::string name = {});
    /// Pixels that are worked out only when first asked for (drawn by `paint`, handed all
    /// transparent pixels of this size): a headless run never pays for pictures it never shows.
    using Painter = std::function<void(std::vector<std::uint8_t>&)>;
    Texture(int width, int height, std::string name, Painter paint);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    std::uint64_t id() const { return id_; }
    /// Grows on every change of the pixels.
    std::uint32_t version() const { return version_; }

    const std::vector<std::uint8_t>& pixels() const {
        if (painter_) paint();
        return pixels_;
    }
    /// Writable pixels; call touch() when done so the renderer uploads them again.
    std::vector<std::uint8_t>& editPixels() {
        if (painter_) paint();
        return pixels_;
    }
    /// Whether the pixels exist yet (false while a lazy texture has not been asked for them).
    bool painted() const { return !painter_; }
    void touch() { ++version_; }
    void setPixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    void fill(Color c);

    bool linearFilter = true;

private:
    int width_, height_;
    std::string name_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
    mutable std::vector<std::uint8_t> pixels_;
    mutable Painter painter_;
    void paint() const;
};

/// A region of a texture shown as one picture.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;                  ///< pixels within the texture (y from the top)
    Vec2 pivot{0.5f, 0.5f};     ///< 0..1 of the rect
    float pixelsPerUnit = 100;  ///< world size in the 3D scene
    std::string name;
    /// Native size in pixels.
    Vec2 size() const { return {rect.width, rect.height}; }
    /// A sprite covering a whole texture.
    static std::shared_ptr<Sprite> whole(std::shared_ptr<Texture> texture, std::string name = {});
};

}  // namespace platform
