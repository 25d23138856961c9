// Loading by resource path ("Prefab/Game/ball_01", "Texture/Ui/public/num_score3", "Audio/claim"),
// in the three forms the game uses: whatever the path holds, the object of a given kind, or a
// typed load that is empty for anything else.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Resources.h"

/// The kinds of object the resource folder holds.
enum class ResourceType { Prefab, Sprite, Texture, AudioClip, TextAsset };

/// Whatever one path holds; empty when nothing could be loaded.
struct LoadedObject {
    std::shared_ptr<platform::Prefab> prefab;
    std::shared_ptr<platform::Sprite> sprite;
    std::shared_ptr<platform::Texture> texture;
    std::shared_ptr<platform::AudioClip> clip;
    std::shared_ptr<platform::TextAsset> text;
    explicit operator bool() const { return prefab || sprite || texture || clip || text; }
};

/// Completion of the callback-style loaders: the loaded object (or nothing) and the caller's data.
using LoadOverCall = std::function<void(const LoadedObject& obj, const std::any& data)>;

class ResourcesLoad {
public:
    /// The object at `path`, of whichever kind it is (a template before a picture before a clip
    /// before a text), or nothing.
    static LoadedObject Load(std::string_view path);
    /// The object of that kind at `path`, or nothing.
    static LoadedObject Load(std::string_view path, ResourceType type);
    /// The object at `path` as a T, or nullptr when it is missing or not a T.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return platform::Resources::load<T>(path);
    }
};

namespace Engine {

/// Callback-style loaders: a bundle request when the bundle index holds the path, else the
/// resource folder, calling back before they return.
class PrefabLoader {
public:
    static void LoadPrefab(const std::string& path, const LoadOverCall& callback, const std::any& data);
    static void LoadTexture(const std::string& path, const LoadOverCall& callback, const std::any& data);
    static void LoadTextureAsync(const std::string& path, const LoadOverCall& callback, const std::any& data);
};

class AudioClipLoader {
public:
    static void LoadAudioClip(const std::string& path, const LoadOverCall& callback, const std::any& data);
};

}  // namespace Engine

class LoadManager {
public:
    static void LoadPrefab(const std::string& path, const LoadOverCall& callback, const std::any& data);
};
