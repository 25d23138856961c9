// The asset-bundle index and loader. The loaders of ResourcesLoad ask HasDicAssetData whether a
// path is held in a bundle; nothing in the game loads an index, so it stays empty and every load
// resolves from the resource folder. When an index is loaded (LoadAssetData or
// AnalysisAssetJsonData), a held path is loaded from its bundle: the bundle file is read whole from
// the file base, unprotected when the index says so, opened from memory as a ResourcePack and
// mounted ahead of the resource folder, and the asset is then taken out of it by its path.
//
// Index text and bundle bytes are outside input: sizes are bounded, bundle paths must stay below
// the file base, and anything malformed is a log line and an empty result.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/resources/ResourcesLoad.h"
#include "game/shell/Singleton.h"
#include "platform/assets/ResourcePack.h"

namespace Engine {

enum class AssetStatus { NotReady = 0, Downloading = 1, CanUse = 2 };

/// One entry of the index: which bundle holds a project path.
struct AssetBaseData {
    std::string m_strAssetName;    ///< key, "Assets/AssetBundle/" + the resource path
    std::string m_strAssetPath;    ///< the bundle file, below the file base
    std::string m_strCode;         ///< version code
    std::string m_assetExtension;  ///< the file's extension inside the bundle (".png")
    template <class V>
    void fields(V& v) {
        v("m_strAssetName", m_strAssetName);
        v("m_strAssetPath", m_strAssetPath);
        v("m_strCode", m_strCode);
        v("m_assetExtension", m_assetExtension);
    }
};

/// The index as stored: a JSON object of these fields.
struct AssetImportData {
    bool m_bEncrypt = false;  ///< bundles carry the "RMXT" protection
    bool m_bCompress = false;
    std::vector<AssetBaseData> m_assetBaseData;
    std::string m_assetsVersion;
    template <class V>
    void fields(V& v) {
        v("m_bEncrypt", m_bEncrypt);
        v("m_bCompress", m_bCompress);
        v("m_assetBaseData", m_assetBaseData);
        v("m_assetsVersion", m_assetsVersion);
    }
};

/// The load state of one bundle, and what a load hands its completion.
struct AssetLoadData {
    std::string m_strAssetPath;
    std::shared_ptr<const platform::ResourcePack> m_assetBundle;
    LoadedObject m_assetObject;  ///< the asset asked for (empty for a bundle-only load)
    AssetStatus m_loadedStatus = AssetStatus::NotReady;
    void Dispose() {
        m_assetObject = {};
        m_loadedStatus = AssetStatus::NotReady;
        m_strAssetPath.clear();
    }
};

class AssetLoadManager : public Util::Singleton<AssetLoadManager> {
public:
    using LoadRecord = AssetLoadData;
    using Completion = std::function<void(const AssetLoadData&)>;

    static constexpr std::string_view m_basePath = "Assets/AssetBundle/";
    /// Index text, and the entries it may hold.
    static constexpr std::size_t kMaxIndexBytes = 4u << 20;
    static constexpr std::size_t kMaxIndexEntries = 65536;

    /// The bases: the remote one from `httpResourcesIP`, the local one as a "file://" address of
    /// the resource folder's "AssetbundlesWindow/", the file base the same without the scheme.
    void InitAssetBundlePath(const std::string& httpResourcesIP = {});
    /// Uses `folder` as the file base (and the local base), for tools and tests.
    void setFileBase(const std::string& folder);
    const std::string& fileBase() const { return m_localAssetFromFilePath; }

    /// Once only: reads the index `fileName` from the local base, then opens the bundle
    /// "textdata/csv" and calls `csvLoadOverCall` when that is done (also when it failed).
    void LoadAssetData(const std::function<void()>& csvLoadOverCall, const std::string& fileName);
    /// Reads index text: entries added by m_strAssetName, the first one wins. False, with a log
    /// line, for text that is not an index or is over a limit (the index is left as it was).
    bool AnalysisAssetJsonData(std::string_view text);

    /// Whether the index holds `assetName` (a resource path such as "Texture/Ui/manu/start").
    bool HasDicAssetData(const std::string& assetName) const;
    /// Loads `assetName` from its bundle and completes later, on the main thread. An unknown name is
    /// logged ("AssetTotal里未找到此资源:") and never completes.
    void LoadAssetObject(const std::string& assetName, const Completion& callback);
    /// Opens the bundle `assetPath` (".u3d" added when missing, lower-cased) without taking an
    /// asset out of it.
    void LoadAssetbundle(const std::string& assetPath, const Completion& callback);
    /// The text asset `name` of the bundle "textdata/csv.u3d"; empty (and logged) when the bundle is
    /// not open or does not hold it.
    std::string GetCsvData(const std::string& name) const;
    std::string GetFileData(const std::string& name) const { return GetCsvData(name); }
    /// Calls the completions of bundles that have become usable.
    void Run();

    /// ".u3d" added when missing, lower-cased.
    static std::string GetAssetPath(std::string_view assetPath);
    AssetStatus statusOf(const std::string& bundlePath) const;
    std::size_t indexSize() const { return m_dicAssetBaseData.size(); }

    const platform::MethodTable& methods() const override;
    /// Bundles opened by this manager stop serving loads with it (a relaunch starts empty).
    ~AssetLoadManager() override;

private:
    friend class Util::Singleton<AssetLoadManager>;
    AssetLoadManager() = default;

    struct Pending {
        std::string assetName;  // key + extension inside the bundle; empty for a bundle-only load
        Completion callback;
    };
    void loadBundle(const std::string& bundlePath, Pending request);
    bool openBundle(const std::string& bundlePath);
    void complete(const std::string& bundlePath, const Pending& request);

    std::map<std::string, std::vector<Pending>, std::less<>> m_callBackMap;  ///< bundle path → waiting
    std::map<std::string, AssetBaseData, std::less<>> m_dicAssetBaseData;
    AssetImportData m_assetImportData;
    bool m_bDataInit = false;
    std::string m_assetBundlePath, m_localAssetBundlePath, m_localAssetFromFilePath;
    std::map<std::string, AssetLoadData, std::less<>> m_dicLoadAssetData;
};

}  // namespace Engine

using Engine::AssetLoadManager;
