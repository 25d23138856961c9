/*
 * Keeps the one effect player in a function-local static, built on first use, so setPlayer and
 * playEffect work in either order, even during static initialisation.
 */
#include "game/shell/GameSounds.h"

#include <utility>

#include "platform/core/Log.h"

namespace {
GameSounds::Player& player() {
    static GameSounds::Player p;
    return p;
}
}  // namespace

void GameSounds::playEffect(std::string_view name) {
    if (const Player& p = player()) {
        p(name);
        return;
    }
    platform::Log::once(platform::LogLevel::Info, "GameSounds.noPlayer", "GameSounds: no sound player yet");
}

void GameSounds::setPlayer(Player p) { player() = std::move(p); }
