// Loading by resource path: "Texture/Ui/shop/item/ball/1", "Audio/claim", "Prefab/Game/ball_".
//
// A path is relative to the resource folder and has no extension. The folder is, first found:
// $SPIKE_RALLY_ASSETS, `assets/` beside the executable or one folder up, the source tree's
// `assets/`. What a path can hold, by type (the first file found wins):
//   Sprite, Texture  <path>.png, <path>.sprite.json (drawn at load)
//   AudioClip        <path>.wav, <path>.sound.json (synthesised at load)
//   Prefab           <path>.prefab.json
//   TextAsset        <path>.txt, <path>.csv, <path>.json
// Mounted packs (an opened asset bundle, ResourcePack.h) are searched first, newest first.
// A missing path, a path holding another type, a file that fails to load and a path leaving the
// folder ("..", absolute) all give nullptr and are logged once per path. Results are cached: the
// same path gives the same object until clearCache().
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Prefab.h"
#include "platform/assets/ResourcePack.h"
#include "platform/audio/AudioClip.h"
#include "platform/gfx/Texture.h"

namespace platform {

class TextAsset {
public:
    TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
    const std::string& name() const { return name_; }
    /// The file's bytes as written (UTF-8 for text).
    const std::string& text() const { return text_; }

private:
    std::string name_, text_;
};

enum class ResourceKind { Sprite, AudioClip, Prefab, TextAsset };

class Resources {
public:
    template <class T>
    static std::shared_ptr<T> load(std::string_view path) {
        if constexpr (std::is_same_v<T, Sprite>) return loadSprite(path);
        else if constexpr (std::is_same_v<T, Texture>) return loadTexture(path);
        else if constexpr (std::is_same_v<T, AudioClip>) return loadAudioClip(path);
        else if constexpr (std::is_same_v<T, Prefab>) return loadPrefab(path);
        else if constexpr (std::is_same_v<T, TextAsset>) return loadTextAsset(path);
        else static_assert(sizeof(T) == 0, "Resources::load: Sprite, Texture, AudioClip, Prefab or TextAsset");
    }
    static std::shared_ptr<Sprite> loadSprite(std::string_view path);
    static std::shared_ptr<Texture> loadTexture(std::string_view path);
    static std::shared_ptr<AudioClip> loadAudioClip(std::string_view path);
    static std::shared_ptr<Prefab> loadPrefab(std::string_view path);
    static std::shared_ptr<TextAsset> loadTextAsset(std::string_view path);

    /// The types `path` holds, for loading without knowing the type (empty when nothing is there).
    static std::vector<ResourceKind> kindsAt(std::string_view path);

    /// The resource folder in use (empty when none was found; logged once).
    static std::filesystem::path root();
    /// Uses this folder from now on (an empty path goes back to the search); clears the cache.
    static void setRoot(std::filesystem::path folder);
    static void clearCache();

    /// Draws the pictures and makes the sounds of the folder's recipes ahead of need, in path
    /// order, for about `budgetSeconds` per call; true once every one is made. A window calls it
    /// each frame from the start, so the splash's seconds pay for the art, not the frame that first
    /// shows it. Headless runs never call it. clearCache() and setRoot() start it over.
    static bool warmUp(double budgetSeconds);

    /// Puts a pack's files ahead of the resource folder (a pack of the same name is replaced);
    /// clears the cache so the next load sees them.
    static void mount(std::shared_ptr<const ResourcePack> pack);
    /// Takes the pack of that name away again (clears the cache); false when none was mounted.
    static bool unmount(std::string_view name);
    static void unmountAll();

    /// A relative path without ".." and not absolute.
    static bool isSafePath(std::string_view path);

    struct Entry {
        std::string path;
        ResourceKind kind;
    };
    /// Every resource in the folder, by path and kind, sorted by path.
    static std::vector<Entry> catalogue();
};

}  // namespace platform
