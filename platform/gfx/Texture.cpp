/*
 * Keeps an RGBA8 picture whose buffer is either zeroed at construction or made by a painter when
 * the pixels are first needed. Both constructors take the next id from one atomic counter shared
 * by the process. setPixel and pixel check bounds first, so a coordinate outside never sets off a
 * waiting painter. fill raises the version itself, while after setPixel the caller still has to
 * call touch().
 */
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {
std::atomic<std::uint64_t> g_nextTextureId{1};
// Adding 0.5 makes the cast round to nearest: 0.5 becomes 128 and 1.0 stays 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      name_(std::move(name)),
      id_(g_nextTextureId++),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Texture::Texture(int width, int height, std::string name, Painter paint)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      name_(std::move(name)),
      id_(g_nextTextureId++),
      painter_(std::move(paint)) {
    // Without a painter the texture counts as painted at once, so its buffer has to exist from
    // here on.
    if (!painter_) pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

void Texture::paint() const {
    // The painter is moved out and cleared before it runs, so a painter that reads this texture
    // finds plain pixels instead of starting itself again.
    Painter p = std::move(painter_);
    painter_ = nullptr;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    p(pixels_);
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (painter_) paint();
    // Rows are stored one after another, four bytes per pixel: at width 10, pixel (3, 2) starts at
    // byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    if (painter_) paint();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::fill(Color c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, c);
    touch();
}

std::shared_ptr<Sprite> Sprite::whole(std::shared_ptr<Texture> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    // Size and name are read before the texture pointer is moved away below; the pointer must not
    // be null.
    s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->name = name.empty() ? texture->name() : std::move(name);
    s->texture = std::move(texture);
    return s;
}

}  // namespace platform
