/*
 * Finds which bundle holds an asset, opens that bundle and hands the asset to the waiting
 * callback. Index entries map full project names to bundle paths; GetAssetPath normalises those
 * paths into the keys shared by m_dicLoadAssetData (state) and m_callBackMap (waiting requests). A
 * request goes through loadBundle, which queues it and starts one routine per bundle; openBundle
 * then reads and mounts the file, and Run passes the queue to complete. The file base and the
 * index have to be set before the first load, because they decide where a bundle is read from and
 * whether it is decrypted. The maps have no lock, so calls belong on one thread.
 */
#include "game/resources/AssetLoadManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "game/resources/SystemManager.h"
#include "game/resources/TXTFileLoader.h"
#include "game/shell/MonoManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/json/Json.h"

namespace Engine {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The kind of object a file inside a bundle loads as, by its extension.
std::optional<ResourceType> kindOf(std::string_view extension) {
    // The extension arrives from the first dot of the file name on, so "door.sprite.json" is
    // compared as ".sprite.json" and is a sprite, while "door.data.json" gives ".data.json" and
    // matches no kind.
    const std::string ext = lower(extension);
    if (ext == ".png" || ext == ".sprite.json") return ResourceType::Sprite;
    if (ext == ".wav" || ext == ".sound.json") return ResourceType::AudioClip;
    if (ext == ".prefab.json") return ResourceType::Prefab;
    if (ext == ".txt" || ext == ".csv" || ext == ".json") return ResourceType::TextAsset;
    return std::nullopt;
}

// Written as GetAssetPath returns it for "textdata/csv", because GetCsvData looks it up in the map
// without normalising it.
constexpr const char* kCsvBundle = "textdata/csv.u3d";

}  // namespace

AssetLoadManager::~AssetLoadManager() {
    // Bundles opened by this manager stop serving loads with it (a relaunch starts empty).
    for (const auto& [path, state] : m_dicLoadAssetData)
        if (state.m_assetBundle) platform::Resources::unmount(state.m_assetBundle->name());
}

// The remote base is joined without adding a separator, so httpResourcesIP has to bring its own
// trailing slash. A call replaces local bases set earlier by setFileBase.
void AssetLoadManager::InitAssetBundlePath(const std::string& httpResourcesIP) {
    const std::string folder = "AssetbundlesWindow/";
    const std::string streaming = platform::Resources::root().string();
    m_assetBundlePath = httpResourcesIP + folder;
    m_localAssetBundlePath = "file://" + streaming + "/" + folder;
    m_localAssetFromFilePath = streaming + "/" + folder;
}

void AssetLoadManager::setFileBase(const std::string& folder) {
    // openBundle appends the bundle path directly, so the base must end in a slash: "/tmp/x"
    // becomes "/tmp/x/". An empty base stays empty, which makes bundle paths relative to the
    // working directory.
    m_localAssetFromFilePath = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    m_localAssetBundlePath = "file://" + m_localAssetFromFilePath;
}

bool AssetLoadManager::AnalysisAssetJsonData(std::string_view text) {
    if (text.size() > kMaxIndexBytes) {
        platform::Log::error(
            platform::strCat("load json data error! : the index is ", text.size(), " bytes, over ", kMaxIndexBytes));
        return false;
    }
    // Parsed into a local first, so a refusal of the whole text leaves the existing index
    // untouched. Faults in the text or its size refuse everything; an unacceptable entry further
    // down is skipped alone.
    AssetImportData data;
    platform::JsonReadResult read = platform::fromJson(text, data);
    if (!read.ok || !read.problems.empty()) {
        platform::Log::error("load json data error! : " + (read.ok ? read.problems.front() : read.error));
        return false;
    }
    if (data.m_assetBaseData.size() > kMaxIndexEntries) {
        platform::Log::error(platform::strCat("load json data error! : ", data.m_assetBaseData.size(),
                                              " entries, over the limit of ", kMaxIndexEntries));
        return false;
    }
    for (const AssetBaseData& entry : data.m_assetBaseData) {
        // A bundle path is a file below the file base: nothing in the index may point elsewhere.
        if (!platform::Resources::isSafePath(entry.m_strAssetPath) ||
            entry.m_strAssetPath.find('\\') != std::string::npos ||
            entry.m_strAssetName.size() > platform::ResourcePack::kMaxPathBytes || entry.m_assetExtension.size() > 32) {
            platform::Log::warning(
                "AssetTotal: entry refused (its bundle path leaves the bundle folder or a field is "
                "too long): " +
                entry.m_strAssetName.substr(0, 200));
            continue;
        }
        // emplace leaves an existing key alone, also one from an earlier call, so a later index
        // can add names but not redirect known ones.
        m_dicAssetBaseData.emplace(entry.m_strAssetName, entry);  // the first one wins
    }
    // Unlike the entries, these values come from the latest index. m_bEncrypt therefore applies to
    // bundles opened from now on, including those an earlier index listed.
    m_assetImportData.m_bEncrypt = data.m_bEncrypt;
    m_assetImportData.m_bCompress = data.m_bCompress;
    m_assetImportData.m_assetsVersion = data.m_assetsVersion;
    return true;
}

void AssetLoadManager::LoadAssetData(const std::function<void()>& csvLoadOverCall, const std::string& fileName) {
    if (m_bDataInit) return;
    // Set before the read starts, so a second call during loading does nothing; its
    // csvLoadOverCall is not called either.
    m_bDataInit = true;
    TXTFileLoader::Instance().LoadTXTFileByName(
        [this, csvLoadOverCall](const std::string& text) {
            // The index goes first because its m_bEncrypt decides how the csv bundle is read. A
            // refused index does not stop the bundle from being opened.
            AnalysisAssetJsonData(text);
            LoadAssetbundle("textdata/csv", [csvLoadOverCall](const AssetLoadData&) {
                if (csvLoadOverCall) csvLoadOverCall();
            });
        },
        m_localAssetBundlePath + fileName, "UTF-8");
}

bool AssetLoadManager::HasDicAssetData(const std::string& assetName) const {
    if (m_dicAssetBaseData.empty()) return false;
    return m_dicAssetBaseData.contains(std::string(m_basePath) + assetName);
}

std::string AssetLoadManager::GetAssetPath(std::string_view assetPath) {
    // Lower-casing comes before the suffix test, so "UI/Main.U3D" becomes "ui/main.u3d" and gets
    // no second suffix. Applying the function to its own result changes nothing, which lets
    // statusOf accept raw paths and map keys alike.
    std::string path = lower(assetPath);
    if (!path.ends_with(".u3d")) path += ".u3d";
    return path;
}

AssetStatus AssetLoadManager::statusOf(const std::string& bundlePath) const {
    // Uses find instead of operator[], so asking adds no entry. NotReady covers both a bundle
    // never requested and one that failed to open.
    auto it = m_dicLoadAssetData.find(GetAssetPath(bundlePath));
    return it == m_dicLoadAssetData.end() ? AssetStatus::NotReady : it->second.m_loadedStatus;
}

void AssetLoadManager::LoadAssetObject(const std::string& assetName, const Completion& callback) {
    const std::string key = std::string(m_basePath) + assetName;
    auto it = m_dicAssetBaseData.find(key);
    if (it == m_dicAssetBaseData.end()) {
        platform::Log::error("AssetTotal里未找到此资源:" + key);
        return;
    }
    // The index key carries the m_basePath prefix, but the name inside the bundle does not:
    // "Texture/Ui/start" with ".png" is looked up there as "Texture/Ui/start.png".
    loadBundle(GetAssetPath(it->second.m_strAssetPath), {assetName + it->second.m_assetExtension, callback});
}

void AssetLoadManager::LoadAssetbundle(const std::string& assetPath, const Completion& callback) {
    loadBundle(GetAssetPath(assetPath), {std::string(), callback});
}

void AssetLoadManager::loadBundle(const std::string& bundlePath, Pending request) {
    AssetLoadData& state = m_dicLoadAssetData[bundlePath];
    state.m_strAssetPath = bundlePath;
    // For an open bundle the callback runs before this call returns, so a caller must have its own
    // state ready beforehand.
    if (state.m_loadedStatus == AssetStatus::CanUse) {
        complete(bundlePath, request);
        return;
    }
    // Queued before the status test, so a request arriving while the bundle is opening joins the
    // queue and does not start a second routine.
    m_callBackMap[bundlePath].push_back(std::move(request));
    if (state.m_loadedStatus == AssetStatus::Downloading) return;
    state.m_loadedStatus = AssetStatus::Downloading;
    // Opened on the next frame, as an asynchronous open from memory would answer.
    auto opened = std::make_shared<bool>(false);
    // The first step only sets the flag and waits a frame; the second does the work. The flag sits
    // behind a pointer because a lambda that is not mutable cannot change a value it captured by
    // copy.
    MonoManager::Instance().startRoutine([this, bundlePath, opened]() -> platform::RoutineStep {
        if (!*opened) {
            *opened = true;
            return platform::RoutineStep::nextFrame();
        }
        if (!openBundle(bundlePath)) {
            // Nothing to wait for any more: every waiting load is answered with nothing.
            std::vector<Pending> waiting = std::move(m_callBackMap[bundlePath]);
            // The queue is detached before any callback runs, so a callback may ask for the same
            // bundle again. That request finds the status NotReady and starts a new attempt with a
            // queue of its own.
            m_callBackMap.erase(bundlePath);
            AssetLoadData failed;
            failed.m_strAssetPath = bundlePath;
            for (const Pending& p : waiting)
                if (p.callback) p.callback(failed);
            return platform::RoutineStep::done();
        }
        Run();
        return platform::RoutineStep::done();
    });
}

bool AssetLoadManager::openBundle(const std::string& bundlePath) {
    AssetLoadData& state = m_dicLoadAssetData[bundlePath];
    // Reset up front, so each early return below leaves the bundle open to another attempt instead
    // of stuck in Downloading.
    state.m_loadedStatus = AssetStatus::NotReady;
    const std::string file = m_localAssetFromFilePath + bundlePath;
    std::vector<std::uint8_t> bytes;
    std::string why;
    // The limit is the pack's own maximum plus the length of m_EncryptSign, so a protected file
    // holding a pack of full size is not refused.
    if (!TXTFileLoader::readBytes(file, platform::ResourcePack::kMaxBytes + SystemManager::m_EncryptSign.size(), bytes,
                                  why)) {
        platform::Log::error("资源不存在, assetPath = " + file + " (" + why + ")");
        return false;
    }
    if (m_assetImportData.m_bEncrypt) bytes = SystemManager::DecryptBundleFile(std::move(bytes));
    auto pack = platform::ResourcePack::read({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                             "bundle:" + bundlePath, why);
    if (!pack) {
        platform::Log::error("Bundle " + bundlePath + " cannot be opened: " + why);
        return false;
    }
    // Mounted before the status becomes CanUse, because complete takes assets through
    // ResourcesLoad, which finds the bundle's files by the mount.
    platform::Resources::mount(pack);
    state.m_assetBundle = std::move(pack);
    state.m_loadedStatus = AssetStatus::CanUse;
    return true;
}

void AssetLoadManager::complete(const std::string& bundlePath, const Pending& request) {
    // Works on a copy, so the asset goes to this callback alone and is not kept in the bundle's
    // shared state.
    AssetLoadData record = m_dicLoadAssetData[bundlePath];
    record.m_assetObject = {};
    if (!request.assetName.empty() && record.m_assetBundle) {
        // The asset by its resource path; the bundle is mounted ahead of the folder, so the
        // bundle's file is the one loaded.
        const std::size_t dot = request.assetName.find('.', request.assetName.find_last_of('/') + 1);
        const std::string path = request.assetName.substr(0, dot);
        const auto kind = kindOf(dot == std::string::npos ? std::string_view()
                                                          : std::string_view(request.assetName).substr(dot));
        // Asking the pack first keeps a name it lacks from being loaded out of the resource folder
        // instead. The callback still runs, with an empty m_assetObject.
        if (!record.m_assetBundle->find(request.assetName) || !kind)
            platform::Log::error("Bundle " + bundlePath + " does not hold " + request.assetName);
        else record.m_assetObject = ResourcesLoad::Load(path, *kind);
    }
    if (request.callback) request.callback(record);
}

void AssetLoadManager::Run() {
    std::vector<std::string> ready;
    // Paths are collected first because callbacks may start loads that change m_callBackMap, which
    // would upset a loop over it.
    for (const auto& [path, waiting] : m_callBackMap)
        if (statusOf(path) == AssetStatus::CanUse) ready.push_back(path);
    for (const std::string& path : ready) {
        std::vector<Pending> waiting = std::move(m_callBackMap[path]);
        m_callBackMap.erase(path);
        for (const Pending& p : waiting) complete(path, p);
    }
}

std::string AssetLoadManager::GetCsvData(const std::string& name) const {
    auto it = m_dicLoadAssetData.find(kCsvBundle);
    if (it == m_dicLoadAssetData.end() || !it->second.m_assetBundle) {
        platform::Log::error(std::string("加载CSV数据error!!! : ") + kCsvBundle);
        return {};
    }
    for (const auto& [path, bytes] : it->second.m_assetBundle->files()) {
        const std::string leaf = path.substr(path.find_last_of('/') + 1);
        // A file matches by its full path or by its leaf up to the first dot, so "item" finds
        // "textdata/item.csv". If several share that leaf, the first one in the pack's order is
        // returned.
        if (path == name || leaf.substr(0, leaf.find('.')) == name) return *bytes;
    }
    platform::Log::error("未找到CSV数据: " + name);
    return {};
}

const platform::MethodTable& AssetLoadManager::methods() const {
    static const platform::MethodTable table(
        Exposed::methods(), {
                                platform::method("HasDicAssetData", &AssetLoadManager::HasDicAssetData),
                            });
    return table;
}

}  // namespace Engine
