/*
 * Defines the SDL functions the game calls as thin forwarders to a libSDL2 opened at run time, so
 * the program links and starts without it. One macro list is expanded three times, into table
 * indices, symbol names and the forwarders, which keeps the three in step. The first call to a
 * forwarder, or to the load queries, opens the library and fills a shared table of function
 * pointers; later calls only read it. If that load fails, forwarders return their listed fallbacks
 * and SDL_GetError gives the reason.
 */
#include "platform/sdl/SdlLibrary.h"

#include <SDL.h>
#include <dlfcn.h>

#include <mutex>

// Every SDL function the game calls: its result type, name, parameters, the arguments passed on,
// and what it answers while SDL2 cannot be had (SDL's own answer for "not initialised" or
// "failed").
#define SPIKE_SDL_FUNCTIONS(X)                                                                                        \
    /* Start-up and the subsystems: a library that cannot be loaded fails here first. */                              \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                                            \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )                                                             \
    X(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)                                                                \
    /* Video: displays, the window, its GL context. */                                                                \
    X(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)                                                    \
    X(int, SDL_GetNumVideoDisplays, (void), (), 0)                                                                    \
    X(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)                        \
    X(SDL_bool, SDL_IntersectRect, (const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* result), (a, b, result),          \
      SDL_FALSE)                                                                                                      \
    X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),                   \
      (title, x, y, w, h, flags), nullptr)                                                                            \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window), )                                                     \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), )                               \
    X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), )                                 \
    X(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y), )                           \
    X(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y), )                             \
    X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)                                                 \
    X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)                         \
    X(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)                                      \
    X(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)                                  \
    X(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )                                               \
    X(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)                   \
    X(SDL_GLContext, SDL_GL_GetCurrentContext, (void), (), nullptr)                                                   \
    X(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), )                          \
    X(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)                                                    \
    X(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), )                                                     \
    /* Events and keys. */                                                                                            \
    X(int, SDL_PollEvent, (SDL_Event * event), (event), 0)                                                            \
    X(SDL_Keymod, SDL_GetModState, (void), (), KMOD_NONE)                                                             \
    /* Gamepads. */                                                                                                   \
    X(SDL_GameController*, SDL_GameControllerOpen, (int joystickIndex), (joystickIndex), nullptr)                     \
    X(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller), )                               \
    X(const char*, SDL_GameControllerName, (SDL_GameController * controller), (controller), nullptr)                  \
    X(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller), (controller), nullptr)         \
    X(int, SDL_GameControllerRumble, (SDL_GameController * controller, Uint16 low, Uint16 high, Uint32 durationMs),   \
      (controller, low, high, durationMs), -1)                                                                        \
    X(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)                              \
    /* The sound device. */                                                                                           \
    X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                                         \
      (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowedChanges), \
      (device, iscapture, desired, obtained, allowedChanges), 0)                                                      \
    X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pauseOn), (dev, pauseOn), )                             \
    X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), )                                                   \
    X(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)

namespace platform::sdl {

namespace {

// Each enumerator is the index of its function in both kNames and Library::fns: SDL_InitSubSystem
// is 0, SDL_QuitSubSystem 1, and so on. Count must stay last, as it sizes the table.
enum class Fn {
#define SPIKE_SDL_ENUM(R, NAME, PARAMS, ARGS, FALLBACK) NAME,
    // SDL_GetError is added by hand because its fallback is the load error, not a constant from
    // the list. It has to take the same last place here and in kNames.
    SPIKE_SDL_FUNCTIONS(SPIKE_SDL_ENUM) SDL_GetError,
#undef SPIKE_SDL_ENUM
    Count
};

constexpr const char* kNames[] = {
#define SPIKE_SDL_NAME(R, NAME, PARAMS, ARGS, FALLBACK) #NAME,
    SPIKE_SDL_FUNCTIONS(SPIKE_SDL_NAME) "SDL_GetError",
#undef SPIKE_SDL_NAME
};
// Catches a name added by hand to only one of the two lists. It compares lengths, not order, so a
// swapped pair would still compile.
static_assert(sizeof kNames / sizeof kNames[0] == static_cast<std::size_t>(Fn::Count));

// Ends in one of two states: handle and all of fns set with error empty, or handle and fns null
// with error filled. Written only during the one load, so later reads need no lock.
struct Library {
    void* handle = nullptr;
    void* fns[static_cast<std::size_t>(Fn::Count)] = {};
    std::string error;
};

/// libSDL2 with every function above found in it, loaded on the first call; all or nothing, so a
/// library that lacks one is not used at all and SDL_GetError says which.
const Library& library() {
    static Library lib;
    static std::once_flag once;
    // Threads that arrive during the first load wait for it to finish. A failed load also returns
    // normally and so counts as done: it is not tried again in this process.
    std::call_once(once, [] {
        // RTLD_NOW makes unresolved symbols fail here rather than in a later call. RTLD_LOCAL
        // keeps the library's SDL names, which match the forwarders below, out of the lookup for
        // libraries loaded afterwards.
        void* handle = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Read once into a variable, because dlerror clears its message when called and may
            // return null, which std::string must not be given.
            const char* e = ::dlerror();
            lib.error = std::string(kSdlLibrary) + " could not be loaded (" + (e ? e : "no reason given") + ")";
            return;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(Fn::Count); ++i) {
            // Searching through this handle finds the library's own function, not the forwarder of
            // the same name in this program.
            lib.fns[i] = ::dlsym(handle, kNames[i]);
            if (!lib.fns[i]) {
                lib.error = std::string(kSdlLibrary) + " cannot be used: it has no " + kNames[i];
                // Entries found before the missing one would dangle after dlclose. If
                // SDL_GetDisplayBounds (index 5) is absent, entries 0 to 4 are already set and
                // must go back to null so that their forwarders fall back too.
                for (void*& f : lib.fns) f = nullptr;
                ::dlclose(handle);
                return;
            }
        }
        // Set only once every lookup has succeeded, so a non-null handle means the whole table is
        // usable.
        lib.handle = handle;  // kept for the rest of the process
    });
    return lib;
}

// F is the pointer type taken from SDL.h's declaration, so it must belong to the same function as
// fn. The result is null after a failed load, and callers have to test it.
template <typename F>
F real(Fn fn) {
    return reinterpret_cast<F>(library().fns[static_cast<std::size_t>(fn)]);
}

}  // namespace

// Asking triggers the load if nothing has yet. True says the functions were found, not that any
// SDL subsystem has started.
bool loaded() { return library().handle != nullptr; }
const std::string& loadError() { return library().error; }

}  // namespace platform::sdl

// ARGS brings its own parentheses, so SDL_InitSubSystem returns fn(flags), or -1 without the
// library. For void functions FALLBACK is empty and leaves a plain return.
#define SPIKE_SDL_FORWARD(R, NAME, PARAMS, ARGS, FALLBACK)                             \
    R SDLCALL NAME PARAMS {                                                            \
        const auto fn = platform::sdl::real<decltype(&NAME)>(platform::sdl::Fn::NAME); \
        if (!fn) return FALLBACK;                                                      \
        return fn ARGS;                                                                \
    }
// Expanded outside the namespace so that these define the global functions SDL.h declares, with
// its C linkage.
SPIKE_SDL_FUNCTIONS(SPIKE_SDL_FORWARD)
#undef SPIKE_SDL_FORWARD

const char* SDLCALL SDL_GetError(void) {
    const auto fn = platform::sdl::real<decltype(&SDL_GetError)>(platform::sdl::Fn::SDL_GetError);
    // The fallback pointer stays valid because the error text is static and does not change after
    // the load.
    return fn ? fn() : platform::sdl::loadError().c_str();
}
