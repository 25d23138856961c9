// The engine service that knows what there is to draw and who draws it each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class Renderable;
class ParticleSystem;
class Renderer;

class RenderWorld {
public:
    explicit RenderWorld(Engine& engine);
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    static RenderWorld& get();

    void add(Renderable* r);
    void remove(Renderable* r);
    void add(ParticleSystem* p);
    void remove(ParticleSystem* p);
    /// Enabled renderables and particle systems, in the order they were enabled.
    const std::vector<Renderable*>& renderables() const { return renderables_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

    /// The renderer drawn in every frame's Render phase (the window's), or nullptr. Not owned.
    void setPresenter(Renderer* renderer);
    /// Whether frames are drawn for someone to see (the engine's flag): bodies keep the
    /// between-steps record drawing needs and models are posed every frame. On while a real
    /// renderer presents frames (or when asked), off headless.
    bool drawsFrames() const { return engine_.drawsFrames(); }
    void setDrawsFrames(bool on);
    Renderer* presenter() const { return presenter_; }

    /// A renderer for pictures: the presenter when there is one, else an offscreen renderer made
    /// on first use and kept. nullptr, with `error` set, when none can be made.
    Renderer* captureRenderer(std::string& error);

    /// Draw physics-moved bodies between their last two fixed-step poses (on by default).
    bool interpolate = true;

private:
    Engine& engine_;
    std::vector<Renderable*> renderables_;
    std::vector<ParticleSystem*> particles_;
    Renderer* presenter_ = nullptr;
    std::unique_ptr<Renderer> offscreen_;
    std::string offscreenError_;
    bool offscreenTried_ = false;
    Engine::HookId stepHook_ = 0, frameStartHook_ = 0, renderHook_ = 0;
};

/// Registers the console command `screenshot [FILE]`: a PNG of what the player sees, from the
/// window or, without one, from an offscreen renderer. Without FILE it writes to the setting
/// "screenshot", else "screenshot.png" in the current folder. Safe to call more than once.
void registerScreenshotCommand();

/// Writes RGBA pixels (row 0 at the top) as a PNG; false with `error` set on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error);

}  // namespace platform
