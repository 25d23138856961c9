/*
 * Turns each request object into a call to the bundle loader, whose answer goes to the caller's
 * callback along with the caller's data.
 */
#include "game/resources/BundleRequests.h"

#include "game/resources/AssetLoadManager.h"

namespace {
/// Asks the bundle loader and hands its answer to the kept callback and data.
void request(const std::string& path, const LoadOverCall& callback, const std::any& data) {
    // The callback and data are captured by copy, so the answer does not depend on the request
    // object still existing.
    AssetLoadManager::Instance().LoadAssetObject(path, [callback, data](const AssetLoadManager::LoadRecord& record) {
        if (callback) callback(record.m_assetObject, data);
    });
}
}  // namespace

LoadPrefab::LoadPrefab(const std::string& path, LoadOverCall callback, std::any data)
    : m_onLoadOver(std::move(callback)), m_callBackData(std::move(data)) {
    // Passes the members, because the parameters were moved from in the initializer list and no
    // longer hold the caller's values.
    request(path, m_onLoadOver, m_callBackData);
}

namespace Engine {

LoadPrefab::LoadPrefab(const std::string& path, LoadOverCall callback, std::any data)
    : m_onLoadOver(std::move(callback)), m_callBackData(std::move(data)) {
    request(path, m_onLoadOver, m_callBackData);
}

LoadAudioClip::LoadAudioClip(const std::string& path, LoadOverCall callback, std::any data)
    : m_resPath(path), m_onLoadOver(std::move(callback)), m_callBackData(std::move(data)) {
    request(path, m_onLoadOver, m_callBackData);
}

}  // namespace Engine
