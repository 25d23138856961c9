#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/window/WindowInput.h"

namespace platform {

std::optional<WindowSize> parseWindowSize(std::string_view text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view s) -> std::optional<int> {
        if (s.empty() || s.size() > 5) return std::nullopt;
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > 16384) return std::nullopt;
        return v;
    };
    const auto w = number(text.substr(0, x));
    const auto h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return WindowSize{*w, *h};
}

namespace {

// SDL's video subsystem, shared by the display probe and the window.
bool initVideo(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool isVirtualDriver(const char* driver) {
    const std::string_view d = driver ? driver : "";
    return d.empty() || d == "offscreen" || d == "dummy" || d == "evdev";
}

}  // namespace

// The window's renderer: the shared GL drawing into the default framebuffer.
class WindowRenderer final : public Renderer {
public:
    WindowRenderer(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    const char* name() const override { return "window"; }
    void render(Engine& engine) override {
        makeCurrent();
        gl.draw(engine, 0, width(), height());
    }
    FrameImage capture(Engine& engine) override {
        // Draw again into the back buffer and read it before it is shown.
        makeCurrent();
        gl.draw(engine, 0, width(), height());
        return gl.read(0, width(), height());
    }
    void finish() override {
        makeCurrent();
        gl.finish();
    }
    int width() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }
    int height() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }
    void makeCurrent() {
        if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    }
    GlRenderer gl;

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<WindowRenderer> renderer;
    WindowInput input;
    Engine* engine = nullptr;  // whose render world presents through us
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { close(); }

bool Window::displayAvailable() {
    // Without these SDL can only offer virtual drivers; skip the probe.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    const bool wasInit = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    std::string error;
    if (!initVideo(error)) return false;
    const bool ok = !isVirtualDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
    if (!wasInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

bool Window::isOpen() const { return impl_->window != nullptr; }

bool Window::open(const WindowOptions& options) {
    if (isOpen()) return true;
    error_.clear();
    auto fail = [this](std::string why) {
        error_ = std::move(why);
        Log::error("window: " + error_);
        close();
        return false;
    };
    if (!initVideo(error_)) return fail("no video: " + error_);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = options.width > 0 ? options.width : 1280;
    const int h = options.height > 0 ? options.height : 720;
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     flags);
    if (!impl_->window) return fail(std::string("cannot open the window: ") + SDL_GetError());
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    pacer_.setVsync(options.vsync && SDL_GL_SetSwapInterval(1) == 0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    impl_->renderer = std::make_unique<WindowRenderer>(impl_->window, impl_->context);
    std::string glError;
    if (!impl_->renderer->gl.init(glError)) return fail("renderer: " + glError);
    impl_->input.setWindowSize(size());
    if (Engine* engine = Engine::tryCurrent()) {
        engine->service<RenderWorld>().setPresenter(impl_->renderer.get());
        impl_->engine = engine;
    }
    registerScreenshotCommand();
    Log::info(std::string("window: ") + std::to_string(w) + "x" + std::to_string(h) + " on " +
              SDL_GetCurrentVideoDriver() + (pacer_.vsync() ? ", vsync" : ", paced to the target frame rate"));
    return true;
}

void Window::close() {
    if (impl_->engine && Engine::tryCurrent() == impl_->engine) {
        RenderWorld& world = impl_->engine->service<RenderWorld>();
        if (world.presenter() == impl_->renderer.get()) world.setPresenter(nullptr);
    }
    impl_->engine = nullptr;
    if (impl_->renderer && impl_->context) {
        impl_->renderer->makeCurrent();
        impl_->renderer->gl.release();
    }
    impl_->renderer.reset();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

WindowSize Window::size() const {
    WindowSize s;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &s.width, &s.height);
    return s;
}

WindowSize Window::drawableSize() const {
    WindowSize s;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &s.width, &s.height);
    return s;
}

bool Window::pumpEvents(Engine& engine) {
    if (!isOpen()) return false;
    if (impl_->engine != &engine) {
        // A fresh engine (the game restarted): draw its scene from now on.
        engine.service<RenderWorld>().setPresenter(impl_->renderer.get());
        impl_->engine = &engine;
    }
    Input& input = engine.service<Input>();
    WindowInput& map = impl_->input;
    map.setWindowSize(size());
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) map.focusLost(input);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) map.setWindowSize(size());
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: map.key(input, e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0); break;
            case SDL_MOUSEMOTION:
                map.mouseMove(input, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                map.mouseButton(input, e.button.button, e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                                static_cast<float>(e.button.y), e.button.which == SDL_TOUCH_MOUSEID);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto phase = e.type == SDL_FINGERDOWN ? WindowInput::FingerPhase::Down
                                   : e.type == SDL_FINGERUP ? WindowInput::FingerPhase::Up
                                                            : WindowInput::FingerPhase::Move;
                map.finger(input, static_cast<std::int64_t>(e.tfinger.fingerId), phase, e.tfinger.x, e.tfinger.y);
                break;
            }
            default: break;
        }
    }
    return open;
}

void Window::present() {
    if (!isOpen()) return;
    SDL_GL_SwapWindow(impl_->window);
    const Engine* engine = Engine::tryCurrent();
    pacer_.afterSwap(engine ? engine->targetFrameRate() : 60);
}

double Window::frameDelta() { return pacer_.frameDelta(); }

}  // namespace platform
