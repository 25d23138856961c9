// SDL2 loaded on first use. The SDL functions the game calls are defined here and forward to
// libSDL2-2.0.so.0, opened by the first of them; until something asks for a window, a gamepad or
// the sound device the library is not mapped. When it cannot be loaded, SDL_InitSubSystem fails
// and SDL_GetError says why, so the window and the sound device fall back as for any other
// failure; the other functions answer "nothing" (no event, no window, no context).
//
// A new SDL call in the game needs its forwarder in SdlLibrary.cpp; without one the game does not
// link.
#pragma once

#include <string>

namespace platform::sdl {

/// The shared object the forwarders load.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

/// Whether libSDL2 is loaded in this process, with every function the forwarders need (asking
/// loads it).
bool loaded();
/// Why libSDL2 could not be loaded or used; empty when it was (asking loads it).
const std::string& loadError();

}  // namespace platform::sdl
