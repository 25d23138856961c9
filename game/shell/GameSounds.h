// Where game rules ask for an effect sound by name ("claim" when coins change hands). The audio
// controller plays it once it is part of the game; until then the request is logged once.
#pragma once

#include <string_view>

struct GameSounds {
    static void playEffect(std::string_view name);
};
