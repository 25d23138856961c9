/*
 * Loads objects by path, either directly from the resource folder or through callback-style calls.
 * The untyped Load finds out which kind a path holds and passes that to the typed Load, which
 * fills one field of the result. Several callback loaders first ask the bundle index and create a
 * request when it holds the path. Calls answered from the resource folder run the callback before
 * returning, so callers must be ready for it at once.
 */
#include "game/resources/ResourcesLoad.h"

#include <memory>

#include "game/resources/AssetLoadManager.h"
#include "game/resources/BundleRequests.h"
#include "platform/core/Log.h"

using platform::Resources;

LoadedObject ResourcesLoad::Load(std::string_view path) {
    // Asked by kind first: a wrong-kind try would log the path as missing.
    const auto kinds = Resources::kindsAt(path);
    if (kinds.empty()) return {};
    // Only the first kind listed is loaded when a path holds several. No case here picks a
    // texture, so that field is filled only when ResourceType::Texture is asked for.
    switch (kinds.front()) {
        case platform::ResourceKind::Prefab: return Load(path, ResourceType::Prefab);
        case platform::ResourceKind::Sprite: return Load(path, ResourceType::Sprite);
        case platform::ResourceKind::AudioClip: return Load(path, ResourceType::AudioClip);
        case platform::ResourceKind::TextAsset: return Load(path, ResourceType::TextAsset);
    }
    return {};
}

LoadedObject ResourcesLoad::Load(std::string_view path, ResourceType type) {
    // A failed load leaves the one field empty, so the result tests false.
    LoadedObject out;
    switch (type) {
        case ResourceType::Prefab: out.prefab = Resources::loadPrefab(path); break;
        case ResourceType::Sprite: out.sprite = Resources::loadSprite(path); break;
        case ResourceType::Texture: out.texture = Resources::loadTexture(path); break;
        case ResourceType::AudioClip: out.clip = Resources::loadAudioClip(path); break;
        case ResourceType::TextAsset: out.text = Resources::loadTextAsset(path); break;
    }
    return out;
}

namespace Engine {

void PrefabLoader::LoadPrefab(const std::string& path, const LoadOverCall& callback, const std::any& data) {
    // Only bundles: the resource folder's templates are loaded with ResourcesLoad.
    if (AssetLoadManager::Instance().HasDicAssetData(path)) std::make_shared<Engine::LoadPrefab>(path, callback, data);
}

void PrefabLoader::LoadTexture(const std::string& path, const LoadOverCall& callback, const std::any& data) {
    LoadedObject obj = ResourcesLoad::Load(path);
    // A missing object is logged, but the callback still runs with an empty result, so callers
    // must test what they receive.
    if (!obj) platform::Log::error("未找到此ID" + path);
    if (callback) callback(obj, data);
}

void PrefabLoader::LoadTextureAsync(const std::string& path, const LoadOverCall& callback, const std::any& data) {
    // Loads from the resource folder finish when their result is read, so the answer is at hand.
    LoadedObject obj = ResourcesLoad::Load(path);
    if (callback) callback(obj, data);
}

void AudioClipLoader::LoadAudioClip(const std::string& path, const LoadOverCall& callback, const std::any& data) {
    if (AssetLoadManager::Instance().HasDicAssetData(path)) {
        // The request object is dropped as soon as this statement ends; its constructor has
        // already handed copies of the callback and data to the bundle loader.
        std::make_shared<Engine::LoadAudioClip>(path, callback, data);
        return;
    }
    LoadedObject obj = ResourcesLoad::Load(path);
    if (callback) callback(obj, data);
}

}  // namespace Engine

void LoadManager::LoadPrefab(const std::string& path, const LoadOverCall& callback, const std::any& data) {
    if (AssetLoadManager::Instance().HasDicAssetData(path)) {
        // The leading :: is needed because inside this function the plain name LoadPrefab means
        // the method, not the request class.
        std::make_shared<::LoadPrefab>(path, callback, data);
        return;
    }
    LoadedObject obj = ResourcesLoad::Load(path);
    if (callback) callback(obj, data);
}
