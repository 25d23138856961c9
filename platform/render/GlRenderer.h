// The OpenGL 3.3 core drawing shared by the window and the offscreen renderer. Needs a current GL
// context; the shaders stay within what GLES 3.0 also accepts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace platform {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles shaders and makes the meshes in the current context; false with `error` set.
    bool init(std::string& error);
    /// Draws one frame into `framebuffer` (0: the window's) of the given size in pixels.
    void draw(Engine& engine, unsigned framebuffer, int width, int height);
    /// Reads the pixels of `framebuffer` (row 0 at the top).
    FrameImage read(unsigned framebuffer, int width, int height);
    /// Blocks until every drawing command has completed.
    void finish();
    /// Frees the GL objects; the context must still be current.
    void release();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
