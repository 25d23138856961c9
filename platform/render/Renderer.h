// One interface over the ways a frame can be drawn: into the window, into an offscreen buffer
// (pictures without a display), or not at all (headless runs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Engine;

/// A read-back frame: RGBA8, row 0 at the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at x from the left, y from the top; transparent black outside the image.
    Color pixel(int x, int y) const;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;
    /// Draws the main camera's view of the engine's scene and the 2D overlays, fitted into the
    /// target with bars.
    virtual void render(Engine& engine) = 0;
    /// Draws a frame now and reads it back; empty when this renderer keeps no pixels.
    virtual FrameImage capture(Engine& engine) = 0;
    /// Waits until the drawn frame is complete (for timing; drawing never needs it).
    virtual void finish() {}
    /// Target size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

/// Draws nothing and touches no graphics library: what --headless runs with.
std::unique_ptr<Renderer> makeNullRenderer();

/// Desktop OpenGL 3.3 core, or OpenGL ES 3.0 (what a phone has; the same shaders run on both).
enum class OffscreenApi { Gl33, Gles3 };

/// Draws into an offscreen buffer of the given size through EGL with no display (Mesa's
/// llvmpipe works). nullptr, with `error` set, when no GL context can be made.
std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height, std::string& error,
                                                OffscreenApi api = OffscreenApi::Gl33);

}  // namespace platform
