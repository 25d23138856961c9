// The game's window: opens with a GL context, turns the player's keys, mouse and touches into
// platform::Input (pointer positions through the letterbox into canvas pixels), draws each frame
// through the render world and paces frames to the game's target rate when there is no vsync.
//
// The app's loop, in short:
//   platform::Window window;
//   if (platform::Window::displayAvailable() && window.open(options))
//       window.run([&] {   // in the browser: capture what outlives the caller, see run
//           if (!window.pumpEvents(engine) || engine.quitRequested()) return false;
//           engine.frame(window.frameDelta());   // draws in the Render phase
//           window.present();
//           return true;
//       });
//
// In the browser the window is the page's canvas: frames come from the page's animation callback
// (run never returns there), the canvas backing store follows the canvas's size on the page at a
// capped pixel ratio, and a lost WebGL context is made again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/window/FramePacer.h"

namespace platform {

class Engine;
class Gamepads;
struct Letterbox;

struct WindowOptions {
    std::string title = "Spike Rally";
    int width = 1280;
    int height = 720;
    std::optional<int> x, y;  ///< where on the desktop; centred when not given or off every display
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

/// "1000x1000" (also "1000X1000") into a size; nothing for anything else or sizes outside
/// 1..16384.
std::optional<WindowSize> parseWindowSize(std::string_view text);

/// The canvas's backing store for its size on the page: page pixels times the device-pixel ratio,
/// the ratio capped at Window::kMaxPixelRatio (the browser build).
WindowSize canvasPixels(double pageWidth, double pageHeight, double devicePixelRatio);

/// The window as the player left it: position and size of the window (not the fullscreen
/// picture), and whether it was fullscreen. Kept between runs as "x,y,width,height,fullscreen".
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool operator==(const WindowGeometry&) const = default;
};
std::string geometryText(const WindowGeometry& g);
/// Nothing for text that is not five numbers in range (sizes as parseWindowSize, positions
/// within +-100000, the flag 0 or 1).
std::optional<WindowGeometry> parseWindowGeometry(std::string_view text);

/// An SDL key code (SDL_Keycode) as the game's key; Key::Unknown for keys the game has no name for.
Key keyFromSdl(int sdlKeycode);

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// True when a real display can be reached (not SDL's offscreen or dummy drivers); always in
    /// the browser. When it is, SDL's video stays set up for the window that follows.
    static bool displayAvailable();
    /// False in the browser: frames come from the page, and a loop that never yields to it would
    /// hang the tab, so there is no headless run to fall back on.
    static bool canRunHeadless();
    /// The most device pixels per page pixel the browser build draws: a phone's 3 would triple
    /// the pixels a frame fills for a sharpness nobody sees at arm's length.
    static constexpr double kMaxPixelRatio = 2.0;

    /// Opens the window with its GL context and makes it the current engine's presenter. false
    /// (with the reason in the log and in lastError()) when it cannot.
    bool open(const WindowOptions& options = {});
    void close();
    bool isOpen() const;
    const std::string& lastError() const { return error_; }

    /// Feeds pending window events to the engine's input; false once the player closed the window.
    /// Also makes the window present this engine's scene (after a restart made a new engine).
    bool pumpEvents(Engine& engine);
    /// Shows the drawn frame, then waits out the rest of the frame at the engine's target rate
    /// when vsync is not doing so.
    void present();
    /// Calls `frame` once per shown frame until it answers false, and answers true. Natively a
    /// plain loop (present paces it). In the browser it answers false at once: the page calls
    /// `frame` once per animation frame from then on, so what `frame` uses must outlive the
    /// caller (keep it on the heap; the caller's stack is gone by the first frame).
    bool run(std::function<bool()> frame);
    /// Seconds since the previous call (the first call answers one 60th), capped at a quarter second.
    double frameDelta();

    /// Window size in window coordinates (what pointer events use) and in pixels (what is drawn).
    WindowSize size() const;
    WindowSize drawableSize() const;
    /// Fullscreen on the desktop's own resolution, or back to the window as it was. F11 (the
    /// fullscreen action's keys) and Alt+Enter toggle it.
    void setFullscreen(bool on);
    bool fullscreen() const;
    void toggleFullscreen() { setFullscreen(!fullscreen()); }
    /// Where the window is and how big, as last seen windowed, and the fullscreen state.
    WindowGeometry geometry() const;
    /// The gamepads plugged in (looked for once the first frame is shown).
    Gamepads& gamepads();
    /// Vsync was granted and frames are really held by it.
    bool vsyncActive() const { return pacer_.vsync(); }
    /// The clock that paces frames and measures their length (the machine's steady clock unless
    /// a test gives its own); kept by reference for every later present and frameDelta.
    void setClock(FrameClock& clock) { pacer_.setClock(clock); }

private:
    void noteWindowed();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    FramePacer pacer_;
};

}  // namespace platform
