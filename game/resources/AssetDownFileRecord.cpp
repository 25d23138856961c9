/*
 * Keeps a list of downloaded files by name and version code, read once in the constructor and
 * written back after each change. cacheName turns an address into the relative name under which
 * the file is stored and recorded, so the methods that take a url agree on it. A download counts
 * as cached only when its file is in place and SaveCacheData has recorded it: a caller takes the
 * target from GetCacheDataSavePath, stores the file there, then records it. HasCache later
 * compares the code and drops a stale copy. Access to m_records after construction goes through
 * m_lock.
 */
#include "game/resources/AssetDownFileRecord.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/json/Json.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// A name a cached file may use: one plain path segment.
bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

}  // namespace

std::optional<std::string> AssetDownFileRecord::cacheName(std::string_view url) {
    // The path part of the address: after the scheme and the host, before any query or fragment.
    std::string_view rest = url;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        const auto slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    const auto last = rest.find_last_of('/');
    if (last == std::string_view::npos || last == 0) return std::nullopt;  // no parent folder
    const std::string_view file = rest.substr(last + 1);
    const std::string_view parentPath = rest.substr(0, last);
    // Without a slash in parentPath, find_last_of gives npos and adding 1 wraps to 0, so the whole
    // text is the parent: "b/c.u3d" yields "b".
    const std::string_view parent = parentPath.substr(parentPath.find_last_of('/') + 1);
    if (!isPlainName(parent) || !isPlainName(file)) return std::nullopt;
    return std::string(parent) + "/" + std::string(file);
}

fs::path AssetDownFileRecord::folder() const { return platform::dataDir(); }

AssetDownFileRecord::AssetDownFileRecord() {
    const fs::path file = folder() / kFileName;
    std::error_code ec;
    if (folder().empty() || !fs::is_regular_file(file, ec)) return;
    // On an error file_size returns the largest possible value, so a file whose size cannot be
    // read also counts as over the limit.
    if (fs::file_size(file, ec) > kMaxRecordBytes) {
        platform::Log::warning(std::string(kFileName) + " is over its size limit; starting an empty cache record");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    platform::JsonParseResult parsed = platform::parseJson(text.str());
    if (!parsed || !parsed.value.is_array()) {
        platform::Log::warning(std::string(kFileName) + " cannot be read; starting an empty cache record");
        return;
    }
    for (const platform::Json& item : parsed.value) {
        if (m_records.size() >= kMaxRecords) break;
        RecordData record;
        std::vector<std::string> problems;
        platform::fromJsonValue(item, record, "record", {}, problems);
        // Only names this cache could have made: a record can never point outside the folder.
        const auto slash = record.m_strName.find('/');
        // The split is at the first slash and isPlainName refuses another one, so "b/c.u3d" is
        // kept and "a/b/c.u3d" is dropped. One bad entry costs only itself, not the whole record.
        if (problems.empty() && slash != std::string::npos && isPlainName(record.m_strName.substr(0, slash)) &&
            isPlainName(record.m_strName.substr(slash + 1)))
            m_records.push_back(std::move(record));
    }
}

// Only works out the place and makes its folder; nothing is recorded until SaveCacheData. With no
// data folder the result is empty without a log line.
std::string AssetDownFileRecord::GetCacheDataSavePath(const std::string& url) {
    const auto name = cacheName(url);
    if (!name) {
        platform::Log::warning("Download cache: refused the address, its names would leave the data folder: " +
                               url.substr(0, 300));
        return {};
    }
    if (folder().empty()) return {};
    const fs::path path = folder() / *name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return path.string();
}

bool AssetDownFileRecord::HasCache(const std::string& url, const std::string& code) {
    const auto name = cacheName(url);
    if (!name) return false;
    std::lock_guard guard(m_lock);
    std::error_code ec;
    const fs::path path = folder() / *name;
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [&](const RecordData& r) { return r.m_strName == *name; });
    if (it == m_records.end()) return false;
    if (it->m_strCode != code) {
        // The stale file is deleted before the record is rewritten. If the program stops in
        // between, the stored record names a file that is gone, which the check at the end answers
        // with false.
        m_records.erase(it);
        fs::remove(path, ec);
        write();
        return false;
    }
    // A matching record is not enough, since the file may have been removed from outside. The
    // record then stays until SaveCacheData replaces it.
    return fs::is_regular_file(path, ec);
}

void AssetDownFileRecord::SaveCacheData(const std::string& url, const std::string& code) {
    const auto name = cacheName(url);
    if (!name) {
        platform::Log::warning("Download cache: not recorded, refused address: " + url.substr(0, 300));
        return;
    }
    std::lock_guard guard(m_lock);
    // Removing the old record first keeps one record per name and moves a re-saved file to the
    // end. The front is thus the one saved longest ago, and it makes room once 10000 are held.
    std::erase_if(m_records, [&](const RecordData& r) { return r.m_strName == *name; });
    if (m_records.size() >= kMaxRecords) m_records.erase(m_records.begin());
    m_records.push_back({code, *name});
    write();
}

std::vector<AssetDownFileRecord::RecordData> AssetDownFileRecord::records() const {
    std::lock_guard guard(m_lock);
    return m_records;
}

// Callers already hold m_lock, which is not recursive, so locking again here would deadlock.
void AssetDownFileRecord::write() {
    if (folder().empty()) return;
    platform::Json list = platform::Json::array();
    for (RecordData& r : m_records) list.push_back(platform::toJsonValue(r));
    const fs::path file = folder() / kFileName;
    const fs::path temp = folder() / (std::string(kFileName) + ".part");
    {
        // The inner scope closes the stream before the rename, which Windows can refuse for an
        // open file. A failed flush returns early, so an incomplete temporary file does not
        // replace the last good record.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << platform::dumpJson(list);
        if (!out.flush()) {
            platform::Log::warning(std::string("Download cache: cannot write ") + kFileName);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) platform::Log::warning(std::string("Download cache: cannot write ") + kFileName + ": " + ec.message());
}

}  // namespace Engine
