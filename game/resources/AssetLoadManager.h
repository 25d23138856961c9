// The asset-bundle index. Nothing in the game fills it, so every load resolves from the resource
// folder; the bundle loader itself is not part of the game yet.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "game/resources/ResourcesLoad.h"
#include "game/shell/Singleton.h"

class AssetLoadManager : public Util::Singleton<AssetLoadManager> {
public:
    /// What a bundle load hands its completion.
    struct LoadRecord {
        std::string path;
        LoadedObject obj;
    };
    using Completion = std::function<void(const LoadRecord&)>;

    /// Whether a bundle holds `path`.
    bool HasDicAssetData(const std::string& path) const { return m_dicAssetData.contains(path); }
    /// Loads `path` from its bundle and completes later, on the main thread.
    void LoadAssetObject(const std::string& path, const Completion& completion);

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<AssetLoadManager>;
    AssetLoadManager() = default;
    std::map<std::string, std::string, std::less<>> m_dicAssetData;  ///< path → bundle
};
