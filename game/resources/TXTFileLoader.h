// Loads text and bytes by address: a "file://" address or a plain path is read from the disk
// (bounded), an "http://" or "https://" address is fetched with a web request (the platform's
// rules: https, or http to this machine only). One pending callback per address: a new request for
// the same address replaces the one before.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/shell/Singleton.h"

namespace Engine {

class TXTFileLoader : public Util::Singleton<TXTFileLoader> {
public:
    using TextCallback = std::function<void(const std::string& text)>;
    using BytesCallback = std::function<void(const std::vector<std::uint8_t>& bytes, const std::any& data)>;

    /// A text file on the disk is at most this large.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;

    /// Calls back with the text (at once for a file, after the reply for a web address); a failure
    /// is "error = " + the reason in the log and no call. `encode` is the text's encoding: only
    /// UTF-8 is read (other names are logged once and read as UTF-8); invalid bytes read as U+FFFD.
    void LoadTXTFileByName(const TextCallback& callback, const std::string& url, const std::string& encode);
    /// The file's bytes through SystemManager::DecryptBundleFile, at once; files only.
    void LoadBytesByPath(const BytesCallback& callback, const std::string& url, const std::any& data);

    /// The bytes of the file at `path` ("file://" stripped), unless it is larger than `maxBytes`
    /// (checked before reading) or cannot be read; `why` says which.
    static bool readBytes(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                          std::string& why);

private:
    friend class Util::Singleton<TXTFileLoader>;
    TXTFileLoader() = default;
    void finish(const std::string& url, const std::string& text);

    std::map<std::string, TextCallback, std::less<>> m_textCallbacks;  ///< url → the latest request
};

}  // namespace Engine
