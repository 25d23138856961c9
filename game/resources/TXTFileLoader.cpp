/*
 * Loads a file or a web reply by address and passes it to a callback. Text requests park their
 * callback in m_textCallbacks under the address, and finish takes it out again once the text is
 * there. Byte requests do not use that map: they read from the disk and go through
 * DecryptBundleFile before the callback runs.
 */
#include "game/resources/TXTFileLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "game/resources/SystemManager.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace Engine {

namespace {

bool isWebAddress(std::string_view url) {
    std::string head(url.substr(0, 8));
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.starts_with("http://") || head.starts_with("https://");
}

std::string filePart(const std::string& url) {
    const auto scheme = url.find("://");
    return scheme == std::string::npos ? url : url.substr(scheme + 3);
}

}  // namespace

bool TXTFileLoader::readBytes(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                              std::string& why) {
    const std::string file = filePart(path);
    // A path given to the system ends at its first NUL, so the file opened could differ from the
    // one named.
    if (file.find('\0') != std::string::npos) {
        why = "the address holds a NUL byte";
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "no such file";
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) {
        why = ec ? ec.message() : platform::strCat("the file is ", size, " bytes, over the limit of ", maxBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    out.resize(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        why = "cannot read the file";
        out.clear();
        return false;
    }
    return true;
}

void TXTFileLoader::finish(const std::string& url, const std::string& text) {
    auto it = m_textCallbacks.find(url);
    if (it == m_textCallbacks.end()) return;
    // The callback is moved out and its entry erased before the call, so it may request the same
    // address again without the new entry being removed.
    TextCallback callback = std::move(it->second);
    m_textCallbacks.erase(it);
    if (callback) callback(text);
}

void TXTFileLoader::LoadTXTFileByName(const TextCallback& callback, const std::string& url, const std::string& encode) {
    std::string name = encode;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!name.empty() && name != "UTF-8" && name != "UTF8")
        platform::Log::once(platform::LogLevel::Warning, "txt.encode:" + encode,
                            "TXTFileLoader: only UTF-8 text is read; " + encode + " is read as UTF-8");
    // Stored before the request starts, so finish finds it however soon the text comes.
    m_textCallbacks[url] = callback;
    if (isWebAddress(url)) {
        // The lambda holds its own copy of the address, since the caller's string may be gone when
        // the reply arrives.
        platform::net::get(url, [this, url](const platform::net::WebResult& r) {
            if (!r.success()) {
                platform::Log::warning("error = " + (r.error.empty() ? std::string("no reply") : r.error));
                m_textCallbacks.erase(url);
                return;
            }
            finish(url, r.text);
        });
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readBytes(url, kMaxFileBytes, bytes, why)) {
        platform::Log::warning("error = " + why + ": " + url);
        m_textCallbacks.erase(url);
        return;
    }
    finish(url, platform::net::repairUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

void TXTFileLoader::LoadBytesByPath(const BytesCallback& callback, const std::string& url, const std::any& data) {
    if (isWebAddress(url)) {
        platform::Log::warning("error = bytes are read from files only: " + url);
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readBytes(url, kMaxFileBytes, bytes, why)) {
        platform::Log::warning("error = " + why + ": " + url);
        return;
    }
    // Files without the marker come through unchanged, so plain and protected ones load alike.
    bytes = SystemManager::DecryptBundleFile(std::move(bytes));
    if (callback) callback(bytes, data);
}

}  // namespace Engine
