// The sound-object template "Audio/GameAudio": an audio source and the sound object that drives it.
#include "game/prefabs/GamePrefabs.h"

#include <nlohmann/json.hpp>
#include "game/resources/AudioObject.h"
#include "platform/assets/Prefab.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace game::prefabs {

void registerGameAudio() {
    platform::Prefabs::registerBuilder("GameAudio", [](platform::GameObject& root, const nlohmann::json& params) {
        auto* source = root.addComponent<platform::AudioSource>();
        source->setVolume(params.value("volume", 1.0f));
        source->setLoop(params.value("loop", false));
        root.addComponent<Engine::AudioObject>()->m_asAudioSoure = source;
    });
}

}  // namespace game::prefabs
