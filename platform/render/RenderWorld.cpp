/*
 * Ties drawing to the engine's phases and answers requests for pictures. Enabled renderables and
 * particle systems register here; hooks tell the renderables about frame starts and physics steps,
 * and the render hook hands the engine to the presenter. The screenshot command takes another
 * path: it asks captureRenderer() for a renderer, has it draw and read back a frame, and writes
 * that as a PNG.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/gfx/DrawList2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace platform {

RenderWorld::RenderWorld(Engine& engine) : engine_(engine) {
    // After the physics of each step (which runs at the default order).
    stepHook_ = engine.addHook(
        Phase::PhysicsStep,
        [this] {
            // The movement record serves drawing only, so it is skipped while nobody draws. That
            // leaves it stale, which setDrawsFrames() makes good when drawing starts.
            if (engine_.drawsFrames())
                for (Renderable* r : renderables_) r->stepped();
        },
        1000);
    frameStartHook_ = engine.addHook(
        Phase::Input,
        [this] {
            if (engine_.drawsFrames())
                for (Renderable* r : renderables_) r->frameStarted();
        },
        -1000);
    renderHook_ = engine.addHook(Phase::Render, [this] {
        if (presenter_) presenter_->render(engine_);
    });
}

RenderWorld::~RenderWorld() {
    // The hooks capture this object, so none may outlive it.
    engine_.removeHook(stepHook_);
    engine_.removeHook(frameStartHook_);
    engine_.removeHook(renderHook_);
}

void RenderWorld::setPresenter(Renderer* renderer) {
    presenter_ = renderer;
    // A null renderer counts as nobody drawing, just like no presenter at all.
    setDrawsFrames(renderer && std::string_view(renderer->name()) != "null");
}

void RenderWorld::setDrawsFrames(bool on) {
    // Only the change from off to on needs this; while drawing is already on, the hooks keep the
    // record fresh.
    if (on && !engine_.drawsFrames())
        // Step movement recorded while nobody drew is stale: blend from the poses of now.
        for (Renderable* r : renderables_) {
            r->frameStarted();
            r->stepped();
        }
    engine_.setDrawsFrames(on);
}

RenderWorld& RenderWorld::get() { return Engine::current().service<RenderWorld>(); }

void RenderWorld::add(Renderable* r) {
    // The check keeps a repeated add from notifying the same renderable twice per step. Removing
    // one that is not listed does nothing.
    if (std::find(renderables_.begin(), renderables_.end(), r) == renderables_.end()) renderables_.push_back(r);
}
void RenderWorld::remove(Renderable* r) { std::erase(renderables_, r); }
void RenderWorld::add(ParticleSystem* p) {
    if (std::find(particles_.begin(), particles_.end(), p) == particles_.end()) particles_.push_back(p);
}
void RenderWorld::remove(ParticleSystem* p) { std::erase(particles_, p); }

Renderer* RenderWorld::captureRenderer(std::string& error) {
    // The null renderer keeps no pixels; pictures then come from the offscreen path.
    if (presenter_ && std::string_view(presenter_->name()) != "null") return presenter_;
    // One attempt only: a failure is remembered with its text, so later calls report the same
    // error without opening a context again. The size is likewise fixed by the first call.
    if (!offscreenTried_) {
        offscreenTried_ = true;
        // Headless pictures are the window's size (--window WxH), the reference frame by default.
        int w = static_cast<int>(kReferenceWidth), h = static_cast<int>(kReferenceHeight);
        const std::string size = Settings::get("window");
        int askedW = 0, askedH = 0;
        char x = 0, rest = 0;
        // The fourth field catches trailing text. "1280x720" fills three fields and is taken,
        // while "1280x720p" fills four and leaves the reference size in place, as does a side
        // outside 16 to 8192.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &askedW, &x, &askedH, &rest) == 3 && (x == 'x' || x == 'X') &&
            askedW >= 16 && askedH >= 16 && askedW <= 8192 && askedH <= 8192) {
            w = askedW;
            h = askedH;
        }
        offscreen_ = makeOffscreenRenderer(w, h, offscreenError_);
    }
    if (!offscreen_) error = "no renderer: no window is open and the offscreen path failed (" + offscreenError_ + ")";
    return offscreen_.get();
}

void registerScreenshotCommand() {
    // Makes a repeated call harmless.
    if (Automation::command("screenshot")) return;
    Automation::addCommand("screenshot", "screenshot [FILE]  write a PNG of what the player sees",
                           [](const Automation::Args& args) -> Automation::Result {
                               Engine* engine = Engine::tryCurrent();
                               if (!engine) return Automation::Result::fail("screenshot: no engine");
                               const std::string path = !args.empty() ? args[0]
                                                                      : Settings::get("screenshot", "screenshot.png");
                               if (path.empty()) return Automation::Result::fail("screenshot: empty file name");
                               std::string error;
                               Renderer* renderer = engine->service<RenderWorld>().captureRenderer(error);
                               if (!renderer) return Automation::Result::fail("screenshot: " + error);
                               const FrameImage image = renderer->capture(*engine);
                               // Reached, for example, when the offscreen renderer cannot make its
                               // context current.
                               if (image.empty())
                                   return Automation::Result::fail(std::string("screenshot: the ") + renderer->name() +
                                                                   " renderer gave no picture");
                               if (!writePng(path, image.width, image.height, image.rgba, error))
                                   return Automation::Result::fail("screenshot: " + error);
                               Log::info("screenshot: wrote " + path);
                               return Automation::Result::print("screenshot " + path);
                           });
}

}  // namespace platform
