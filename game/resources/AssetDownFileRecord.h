// The download cache record: which bundle files downloaded from a web server are kept in the data
// folder, under which version code. The record is the file "_Cachedata.txt" in the data folder, a
// JSON array of {m_strCode, m_strName}; its list is guarded by a lock, and every change rewrites
// the file whole (temporary file and rename, so a crash leaves the old record or the new one).
//
// A cached file's place is built from the url's parent folder name and its file name. Both come
// from outside, so a name that could leave the data folder (empty, ".", "..", a separator, a drive
// letter, a NUL byte) is refused with a log line and nothing is cached for that url.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/Singleton.h"

namespace Engine {

class AssetDownFileRecord : public Util::Singleton<AssetDownFileRecord> {
public:
    static constexpr const char* kFileName = "_Cachedata.txt";
    static constexpr std::size_t kMaxRecordBytes = 1u << 20;
    static constexpr std::size_t kMaxRecords = 10000;

    struct RecordData {
        std::string m_strCode;
        std::string m_strName;  ///< the url's parent folder name, '/', its file name
        template <class V>
        void fields(V& v) {
            v("m_strCode", m_strCode);
            v("m_strName", m_strName);
        }
    };

    /// Whether the cached file of `url` exists with a record of the same code. A record of the same
    /// name with another code is dropped and its stale file deleted (answering false).
    bool HasCache(const std::string& url, const std::string& code);
    /// Where the download of `url` is kept (its folder is made); empty, with a log line, for a url
    /// whose names would leave the data folder.
    std::string GetCacheDataSavePath(const std::string& url);
    /// Records `url` as cached with `code` and rewrites the record file.
    void SaveCacheData(const std::string& url, const std::string& code);

    /// "folder/file" for `url`, or nothing when a name is refused.
    static std::optional<std::string> cacheName(std::string_view url);
    std::vector<RecordData> records() const;

private:
    friend class Util::Singleton<AssetDownFileRecord>;
    AssetDownFileRecord();
    void write();  // under the lock
    std::filesystem::path folder() const;

    mutable std::mutex m_lock;
    std::vector<RecordData> m_records;
};

}  // namespace Engine
