#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/render/Gl.h"
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/window/Gamepads.h"
#include "platform/window/WindowInput.h"

namespace platform {

std::optional<WindowSize> parseWindowSize(std::string_view text) {
    const auto x = text.find_first_of("xX");
    // The split is at the first x, so "800x600x2" leaves "600x2" as the height, which number()
    // refuses.
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view s) -> std::optional<int> {
        // Five characters hold the largest size, 16384. Longer text is refused unread, so "000800"
        // fails although its value would fit.
        if (s.empty() || s.size() > 5) return std::nullopt;
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole piece must be digits: for "12a" from_chars reads 12 and stops at the a, short
        // of the end.
        if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > 16384) return std::nullopt;
        return v;
    };
    const auto w = number(text.substr(0, x));
    const auto h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return WindowSize{*w, *h};
}

WindowSize canvasPixels(double pageWidth, double pageHeight, double devicePixelRatio) {
    // A ratio of zero or less counts as 1. A ratio of 3 is capped at 2, so a page size of 390 by
    // 844 becomes 780 by 1688 pixels.
    const double ratio = devicePixelRatio > 0 ? std::min(devicePixelRatio, Window::kMaxPixelRatio) : 1.0;
    // The lower bound keeps a canvas with no size on the page at 1 by 1 pixel instead of an empty
    // backing store.
    auto pixels = [ratio](double size) { return static_cast<int>(std::clamp(std::lround(size * ratio), 1L, 16384L)); };
    return {pixels(pageWidth), pixels(pageHeight)};
}

// The field order is the one parseWindowGeometry() reads back: a window at 100,50 of 1280 by 720
// becomes "100,50,1280,720,0".
std::string geometryText(const WindowGeometry& g) {
    return strCat(g.x, ",", g.y, ",", g.width, ",", g.height, ",", g.fullscreen ? 1 : 0);
}

std::optional<WindowGeometry> parseWindowGeometry(std::string_view text) {
    if (text.size() > 64) return std::nullopt;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        // The fifth field takes all the text that is left. A sixth number therefore brings its
        // comma along, as in "0,5", and the check for a fully read part refuses it.
        const std::size_t comma = i < 4 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const std::string_view part = text.substr(0, comma);
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
        text = i < 4 ? text.substr(comma + 1) : std::string_view{};
    }
    // Positions may be negative, since a display can lie left of or above the main one.
    const bool posOk = v[0] >= -100000 && v[0] <= 100000 && v[1] >= -100000 && v[1] <= 100000;
    const bool sizeOk = v[2] >= 1 && v[2] <= 16384 && v[3] >= 1 && v[3] <= 16384;
    if (!posOk || !sizeOk || (v[4] != 0 && v[4] != 1)) return std::nullopt;
    return WindowGeometry{v[0], v[1], v[2], v[3], v[4] == 1};
}

namespace {

#ifdef __EMSCRIPTEN__
constexpr const char* kCanvas = "#canvas";

/// The canvas's backing store in pixels (what WebGL draws into).
WindowSize canvasBackingSize() {
    WindowSize s;
    emscripten_get_canvas_element_size(kCanvas, &s.width, &s.height);
    return s;
}

/// The canvas's backing store at its size on the page times the capped pixel ratio. SDL sets it to
/// the page size on every resize; this puts the pixel ratio back before the frame is drawn.
void fitCanvasToPage() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const WindowSize want = canvasPixels(w, h, emscripten_get_device_pixel_ratio());
    const WindowSize have = canvasBackingSize();
    // Setting a canvas's size clears it, even to the size it already has, so it is set only when
    // something changed.
    if (have.width != want.width || have.height != want.height)
        emscripten_set_canvas_element_size(kCanvas, want.width, want.height);
}
#endif

// WebGL can take the context away (a phone short of memory, a GPU reset) and give it back later.
struct GlContextState {
    bool restored = false;  // it is back: the renderer makes its GL objects again
};

#ifdef __EMSCRIPTEN__
EM_BOOL onContextLost(int, const void*, void*) {
    // Until it is back, what is drawn goes nowhere; the game goes on.
    Log::warning("window: the WebGL context was lost; waiting for the browser to restore it");
    return EM_TRUE;  // tells the browser the page will restore it
}
EM_BOOL onContextRestored(int, const void*, void* state) {
    // Only a flag is raised here; pumpEvents() rebuilds the GL objects on its next call, before
    // the frame is drawn.
    static_cast<GlContextState*>(state)->restored = true;
    return EM_TRUE;
}
#endif

// SDL's video subsystem, shared by the display probe and the window.
bool initVideo(std::string& error) {
    // Success leaves `error` untouched; only a failed start fills it.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

/// For the benchmarks that time a start: with SPIKE_RALLY_FIRST_FRAME_FD naming an open file
/// descriptor, one byte goes to it once the first frame is on screen, and it is closed.
void tellFirstFrameShown() {
    static bool told = false;
    if (told) return;
    told = true;
    const char* text = std::getenv("SPIKE_RALLY_FIRST_FRAME_FD");
    if (!text || !*text) return;
    int fd = -1;
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), fd);
    if (ec != std::errc() || end != s.data() + s.size() || fd < 0) return;
    const char byte = 'k';
    [[maybe_unused]] const auto n = ::write(fd, &byte, 1);
    ::close(fd);
}

bool isVirtualDriver(const char* driver) {
    // SDL answers null when no video driver is running; that becomes an empty name and counts as
    // virtual.
    const std::string_view d = driver ? driver : "";
    return d.empty() || d == "offscreen" || d == "dummy" || d == "evdev";
}

}  // namespace

// The window's renderer: the shared GL drawing into the default framebuffer.
class WindowRenderer final : public Renderer {
public:
    // Both handles are borrowed: Window::close() destroys this renderer first and then deletes the
    // context and the window.
    WindowRenderer(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    const char* name() const override { return "window"; }
    void render(Engine& engine) override {
        makeCurrent();
        gl.draw(engine, 0, width(), height());
    }
    FrameImage capture(Engine& engine) override {
        // Draw again into the back buffer and read it before it is shown.
        makeCurrent();
        // A swap leaves the back buffer's contents undefined, so the frame last shown could not be
        // read from it. The read has to follow this draw with no swap between them.
        gl.draw(engine, 0, width(), height());
        return gl.read(0, width(), height());
    }
    void finish() override {
        makeCurrent();
        gl.finish();
    }
    int width() const override { return drawable().width; }
    int height() const override { return drawable().height; }
    WindowSize drawable() const {
#ifdef __EMSCRIPTEN__
        return canvasBackingSize();  // SDL only knows the page size times its own pixel ratio
#else
        WindowSize s;
        // On a high-DPI display this is larger than the window size: at a scale of 2, a window of
        // 1280 by 720 draws 2560 by 1440 pixels.
        SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
        return s;
#endif
    }
    void makeCurrent() {
        // GL calls go to whichever context is current on the thread, so each entry point checks
        // first, and switches only when it must.
        if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    }
    // Public because open(), pumpEvents() and close() start and release its GL objects themselves.
    GlRenderer gl;

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

struct Window::Impl {
    SDL_Window* window = nullptr;
    WindowGeometry windowed;  // the last position and size seen while not fullscreen
    bool fullscreen = false;
    SDL_GLContext context = nullptr;
    std::unique_ptr<WindowRenderer> renderer;
    WindowInput input;
    Gamepads gamepads;
    Engine* engine = nullptr;  // whose render world presents through us
    GlContextState glState;
    bool shown = false;  // the first frame is on screen
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying impl_ needs the complete Impl. close() checks each piece before
// freeing it, so a window that was never opened, or is already closed, passes through.
Window::~Window() { close(); }

bool Window::displayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    // Without these SDL can only offer virtual drivers; skip the probe.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    const bool wasInit = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    std::string error;
    if (!initVideo(error)) {
        Log::info("window: no video here (" + error + ")");
        return false;
    }
    const bool ok = !isVirtualDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
    // A display that answers is about to get the game's window: video stays up for it rather than
    // being set up a second time (the X connection, its input method and keyboard tables).
    if (!wasInit && !ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

bool Window::canRunHeadless() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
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
#ifdef __EMSCRIPTEN__
    // WebGL 2. The pixel ratio is ours to cap (fitCanvasToPage), so SDL is not told to use it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    Uint32 flags = SDL_WINDOW_OPENGL;
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = options.width > 0 ? options.width : 1280;
    const int h = options.height > 0 ? options.height : 720;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.x && options.y) {
        // Only where some display shows at least a corner of the title bar.
        const SDL_Rect want{*options.x, *options.y, std::min(w, 200), 40};
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds, overlap;
            if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&want, &bounds, &overlap)) {
                x = *options.x;
                y = *options.y;
                break;
            }
        }
    }
    impl_->window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!impl_->window) return fail(std::string("cannot open the window: ") + SDL_GetError());
    impl_->fullscreen = options.fullscreen;
    impl_->windowed = {x, y, w, h, false};
    if (!options.fullscreen) SDL_GetWindowPosition(impl_->window, &impl_->windowed.x, &impl_->windowed.y);
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
    // The page's animation frames pace the game; nothing here may wait.
    pacer_.setVsync(true);
    fitCanvasToPage();
    emscripten_set_webglcontextlost_callback(kCanvas, &impl_->glState, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, &impl_->glState, EM_FALSE, onContextRestored);
#else
    pacer_.setVsync(options.vsync && SDL_GL_SetSwapInterval(1) == 0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
#endif
    impl_->renderer = std::make_unique<WindowRenderer>(impl_->window, impl_->context);
    std::string glError;
    if (!impl_->renderer->gl.init(glError)) return fail("renderer: " + glError);
    impl_->input.setWindowSize(size());
    if (Engine* engine = Engine::tryCurrent()) {
        engine->service<RenderWorld>().setPresenter(impl_->renderer.get());
        impl_->gamepads.attach(engine->service<Input>());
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
        impl_->engine->service<Input>().setRumbleSink({});
    }
    impl_->engine = nullptr;
    if (impl_->renderer && impl_->context) {
        impl_->renderer->makeCurrent();
        impl_->renderer->gl.release();
    }
    impl_->renderer.reset();
    impl_->gamepads.stop();
    impl_->shown = false;
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Answers 0 by 0 while no window is open, as drawableSize() does.
WindowSize Window::size() const {
    WindowSize s;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &s.width, &s.height);
    return s;
}

WindowSize Window::drawableSize() const { return impl_->renderer ? impl_->renderer->drawable() : WindowSize{}; }

bool Window::pumpEvents(Engine& engine) {
    // Without a window the answer is the same as after the player closed it, which ends the usual
    // loop.
    if (!isOpen()) return false;
    if (impl_->engine != &engine) {
        // A fresh engine (the game restarted): draw its scene from now on.
        engine.service<RenderWorld>().setPresenter(impl_->renderer.get());
        impl_->gamepads.attach(engine.service<Input>());
        impl_->engine = &engine;
    }
#ifdef __EMSCRIPTEN__
    fitCanvasToPage();
    if (impl_->glState.restored) {
        // Cleared before the rebuild, so one restoration is handled once and a later loss can
        // raise the flag again.
        impl_->glState = {};
        impl_->renderer->gl.release();  // names of the lost context; the browser forgot them
        // Deleting those names raised errors of their own; they are not the new context's.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
        std::string error;
        if (impl_->renderer->gl.init(error)) Log::info("window: the WebGL context is back");
        else Log::error("window: the WebGL context came back but the renderer cannot start: " + error);
    }
#endif
    Input& input = engine.service<Input>();
    WindowInput& map = impl_->input;
    // Set before any event is read, because pointer positions are mapped through this size.
    map.setWindowSize(size());
    // A close request does not stop the loop: the events still queued reach the input before false
    // is returned.
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The pads look first; an event they take does not reach the switch.
        if (impl_->gamepads.handle(e, input)) continue;
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) map.focusLost(input);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) map.setWindowSize(size());
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (!impl_->fullscreen &&
                    (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED))
                    noteWindowed();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const Key k = keyFromSdl(e.key.keysym.sym);
                const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
                // Key repeats are left out, or holding the key would flip the window back and
                // forth. Fullscreen keys other than Enter go on to map.key() and reach the input
                // too.
                if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                    ((k == Key::Enter && alt) || input.bindings().bound(Action::Fullscreen, k))) {
                    toggleFullscreen();
                    if (k == Key::Enter) break;  // Alt+Enter is not also a press
                }
                map.key(input, e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
                break;
            }
            case SDL_MOUSEMOTION:
                map.mouseMove(input, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can also make mouse events out of touches and marks them with
                // SDL_TOUCH_MOUSEID. The mark is passed on so that such a press counts as a touch,
                // not a mouse click.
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

Gamepads& Window::gamepads() { return impl_->gamepads; }

void Window::noteWindowed() {
    if (!impl_->window || impl_->fullscreen) return;
    // A maximised or minimised window still reports a size and a position, but not the ones the
    // player would want to return to, so the last ordinary ones are kept.
    if (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowPosition(impl_->window, &impl_->windowed.x, &impl_->windowed.y);
    SDL_GetWindowSize(impl_->window, &impl_->windowed.width, &impl_->windowed.height);
}

void Window::setFullscreen(bool on) {
    if (!impl_->window || on == impl_->fullscreen) return;
    // Must come before the switch: afterwards SDL would report the fullscreen picture, and
    // noteWindowed() does nothing once the flag is set.
    if (on) noteWindowed();
    // After a failure the flag keeps its old value, so the next toggle tries the same switch
    // again.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("window: fullscreen could not be switched: ") + SDL_GetError());
        return;
    }
    impl_->fullscreen = on;
    if (!on) {
        // Back to the window as the player had it.
        SDL_SetWindowSize(impl_->window, impl_->windowed.width, impl_->windowed.height);
        SDL_SetWindowPosition(impl_->window, impl_->windowed.x, impl_->windowed.y);
    }
    // Pointer mapping follows the new size at once instead of waiting for the resize event.
    impl_->input.setWindowSize(size());
    Log::info(on ? "window: fullscreen" : "window: windowed");
}

bool Window::fullscreen() const { return impl_->fullscreen; }

WindowGeometry Window::geometry() const {
    // The stored copy's own fullscreen field stays false; the real state is filled in here.
    WindowGeometry g = impl_->windowed;
    g.fullscreen = impl_->fullscreen;
    return g;
}

void Window::present() {
    if (!isOpen()) return;
#ifndef __EMSCRIPTEN__
    SDL_GL_SwapWindow(impl_->window);  // the browser shows the canvas when the animation frame ends
#endif
    if (!impl_->shown) {
        impl_->shown = true;
        tellFirstFrameShown();
        // The pads after the first frame: looking for them costs the first frame milliseconds, and
        // pads already plugged in arrive as added events at the next pumpEvents either way.
        impl_->gamepads.start();
    }
#ifndef __EMSCRIPTEN__
    const Engine* engine = Engine::tryCurrent();
    pacer_.afterSwap(engine ? engine->targetFrameRate() : 60);
#endif
}

namespace {

/// The window's recent frames as the player gets them: when each began and the processor time the
/// game took for it (input, update, physics, drawing calls), for `dump frame_times`.
class FrameTimes {
public:
    // One recorder for the whole process, so the dump section and the reset command can reach it
    // without knowing a Window.
    static FrameTimes& shared() {
        static FrameTimes times;
        return times;
    }
    /// Runs one frame, timed.
    bool run(const std::function<bool()>& frame) {
        const auto start = std::chrono::steady_clock::now();
        const bool more = frame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The start is kept beside the duration because the frame rate comes from the distance
        // between starts, not from the durations.
        frames_.push_back({start, ms});
        while (frames_.size() > kKept) frames_.pop_front();
        // Counts every frame run, including those dropped from the queue; clear() leaves it alone.
        ++count_;
        return more;
    }
    /// {"count": frames run, "fps": over the kept frames, "cpuMs": {"median", "p90"}}.
    std::string dumpJson() const {
        std::vector<double> ms;
        for (const Frame& f : frames_) ms.push_back(f.cpuMs);
        std::sort(ms.begin(), ms.end());
        // Picks an existing sample, rounding the index down: with 240 frames the median is index
        // 119 (0.5 * 239 = 119.5) and p90 is index 215 (215.1). With no frames it answers 0.
        auto at = [&ms](double q) { return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
        double fps = 0;
        if (frames_.size() > 1) {
            // The starts of n frames enclose n - 1 intervals: 61 frames whose first and last
            // starts lie one second apart give 60 fps. A single frame has no interval, so fps
            // stays 0.
            const double span = std::chrono::duration<double>(frames_.back().start - frames_.front().start).count();
            if (span > 0) fps = static_cast<double>(frames_.size() - 1) / span;
        }
        return strCat(R"({"frameTimes":{"count":)", count_, R"(,"fps":)", fps, R"(,"cpuMs":{"median":)", at(0.5),
                      R"(,"p90":)", at(0.9), "}}}");
    }
    /// Forgets the kept frames (a measurement starts afresh).
    void clear() { frames_.clear(); }

private:
    static constexpr std::size_t kKept = 240;  // four seconds at 60
    struct Frame {
        std::chrono::steady_clock::time_point start;
        double cpuMs;
    };
    std::deque<Frame> frames_;
    long long count_ = 0;
};

void registerFrameTimes() {
    // run() comes through here on each call; the flag keeps the section and the command from being
    // registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addDumpSection("frame_times", [] { return FrameTimes::shared().dumpJson(); });
    Automation::addCommand("frame_times_reset", "frame_times_reset   forget the window's kept frame times",
                           [](const Automation::Args&) {
                               FrameTimes::shared().clear();
                               return Automation::Result{};
                           });
}

#ifdef __EMSCRIPTEN__
void runOneFrame(void* frame) {
    // `frame` points to run()'s static pageFrame. Once it answers false, the browser stops
    // calling.
    if (!FrameTimes::shared().run(*static_cast<std::function<bool()>*>(frame))) emscripten_cancel_main_loop();
}
#endif

}  // namespace

bool Window::run(std::function<bool()> frame) {
    registerFrameTimes();
#ifdef __EMSCRIPTEN__
    // Kept for the page's whole life. No simulated infinite loop: its unwinding would free the
    // callers' stack under objects they still hold.
    static std::function<bool()> pageFrame;
    pageFrame = std::move(frame);
    // The 0 asks for the browser's own animation-frame timing instead of a fixed rate.
    emscripten_set_main_loop_arg(runOneFrame, &pageFrame, 0, EM_FALSE);
    return false;
#else
    // The frame that answers false is still timed and counted.
    while (FrameTimes::shared().run(frame)) {
    }
    return true;
#endif
}

double Window::frameDelta() { return pacer_.frameDelta(); }

}  // namespace platform
