#include "platform/sdl/SdlLibrary.h"

#include <SDL.h>
#include <dlfcn.h>

#include <mutex>

namespace platform::sdl {

namespace {

struct Library {
    void* handle = nullptr;
    std::string error;
};

Library& library() {
    static Library lib;
    static std::once_flag once;
    std::call_once(once, [] {
        lib.handle = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            const char* e = ::dlerror();
            lib.error = std::string(kSdlLibrary) + " could not be loaded (" + (e ? e : "no reason given") + ")";
        }
    });
    return lib;
}

/// SDL's own function `name`, loading the library first; nullptr when it cannot be had.
void* lookup(const char* name) {
    Library& lib = library();
    return lib.handle ? ::dlsym(lib.handle, name) : nullptr;
}

}  // namespace

bool loaded() { return library().handle != nullptr; }
const std::string& loadError() { return library().error; }

}  // namespace platform::sdl

// Each forwarder finds SDL's function once, on its first call.
#define SPIKE_SDL_FORWARD(R, NAME, PARAMS, ARGS, FALLBACK)                                        \
    R SDLCALL NAME PARAMS {                                                                       \
        static const auto real = reinterpret_cast<decltype(&NAME)>(platform::sdl::lookup(#NAME)); \
        if (!real) return FALLBACK;                                                               \
        return real ARGS;                                                                         \
    }

const char* SDLCALL SDL_GetError(void) {
    static const auto real = reinterpret_cast<decltype(&SDL_GetError)>(platform::sdl::lookup("SDL_GetError"));
    if (!real) {
        const std::string& why = platform::sdl::loadError();
        return why.empty() ? "SDL2 has no SDL_GetError" : why.c_str();
    }
    return real();
}

// Start-up and the subsystems. A library that cannot be loaded fails here first.
SPIKE_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
SPIKE_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
SPIKE_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)

// Video: displays, the window, its GL context.
SPIKE_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
SPIKE_SDL_FORWARD(int, SDL_GetNumVideoDisplays, (void), (), 0)
SPIKE_SDL_FORWARD(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
SPIKE_SDL_FORWARD(SDL_bool, SDL_IntersectRect, (const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* result),
                  (a, b, result), SDL_FALSE)
SPIKE_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                  (title, x, y, w, h, flags), nullptr)
SPIKE_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window), )
SPIKE_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
SPIKE_SDL_FORWARD(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), )
SPIKE_SDL_FORWARD(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y), )
SPIKE_SDL_FORWARD(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y), )
SPIKE_SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
SPIKE_SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
SPIKE_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
SPIKE_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
SPIKE_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )
SPIKE_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
SPIKE_SDL_FORWARD(SDL_GLContext, SDL_GL_GetCurrentContext, (void), (), nullptr)
SPIKE_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
SPIKE_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
SPIKE_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), )

// Events and keys.
SPIKE_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
SPIKE_SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), (), KMOD_NONE)

// Gamepads.
SPIKE_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystickIndex), (joystickIndex), nullptr)
SPIKE_SDL_FORWARD(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller), )
SPIKE_SDL_FORWARD(const char*, SDL_GameControllerName, (SDL_GameController * controller), (controller), nullptr)
SPIKE_SDL_FORWARD(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller), (controller),
                  nullptr)
SPIKE_SDL_FORWARD(int, SDL_GameControllerRumble,
                  (SDL_GameController * controller, Uint16 low, Uint16 high, Uint32 durationMs),
                  (controller, low, high, durationMs), -1)
SPIKE_SDL_FORWARD(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)

// The sound device.
SPIKE_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                  (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                   int allowedChanges),
                  (device, iscapture, desired, obtained, allowedChanges), 0)
SPIKE_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pauseOn), (dev, pauseOn), )
SPIKE_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), )
SPIKE_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
