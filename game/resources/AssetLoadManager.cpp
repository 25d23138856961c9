#include "game/resources/AssetLoadManager.h"

#include "platform/core/Log.h"

void AssetLoadManager::LoadAssetObject(const std::string& path, const Completion& completion) {
    // The bundle loader is not part of the game yet, and nothing fills the index that leads here.
    platform::Log::once(platform::LogLevel::Warning, "AssetLoadManager.noLoader",
                        "AssetLoadManager: no bundle loader is built; cannot load " + path);
}

const platform::MethodTable& AssetLoadManager::methods() const {
    static const platform::MethodTable table(
        Exposed::methods(), {
                                platform::method("HasDicAssetData", &AssetLoadManager::HasDicAssetData),
                            });
    return table;
}
