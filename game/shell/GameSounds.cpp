#include "game/shell/GameSounds.h"

#include "platform/core/Log.h"

void GameSounds::playEffect(std::string_view name) {
    platform::Log::once(platform::LogLevel::Warning, "GameSounds.noController",
                        platform::strCat("effect sound \"", name, "\" asked for, but no audio controller is built yet"));
}
