#include "game/shell/GameSounds.h"

#include <string>

#include "game/resources/AudioManager.h"

void GameSounds::playEffect(std::string_view name) { AudioManager::PlayEffectAudio(std::string(name), false, false); }
