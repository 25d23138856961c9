// Where game rules ask for an effect sound by name ("claim" when coins change hands). The shell
// does not play sounds itself: the audio layer above it hands in its player when the game is
// installed; until then a request is logged once and nothing plays.
#pragma once

#include <functional>
#include <string_view>

struct GameSounds {
    using Player = std::function<void(std::string_view name)>;
    static void playEffect(std::string_view name);
    /// Who plays the effects from now on (empty: nobody).
    static void setPlayer(Player player);
};
