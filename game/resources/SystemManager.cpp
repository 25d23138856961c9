/*
 * Reads and shifts the device clock, and protects asset bundles by putting a four-byte marker in
 * front and XORing the bytes after it with one mask. maskByte takes that mask from the settings on
 * each call, so a bundle can be read back only while the setting stays the same. EncryptBundleFile
 * adds the file handling around EncryptBundleBytes, and DecryptBundleFile undoes the result in
 * memory.
 */
#include "game/resources/SystemManager.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/WallClock.h"

namespace Engine {

namespace {

// A bundle file is at most this large; anything bigger is not one of ours.
constexpr std::uintmax_t kMaxBundleFileBytes = 256u << 20;

// The size is checked before the buffer is allocated, so an oversized file costs no memory. An
// empty file succeeds with an empty buffer.
bool readWhole(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxBundleFileBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A file that got shorter after its size was taken yields fewer bytes and counts as a failure.
    return static_cast<std::size_t>(in.gcount()) == out.size();
}
}  // namespace

std::int64_t SystemManager::GetLocSystemTime() { return platform::WallClock::localSeconds(); }
void SystemManager::setOffsetSeconds(std::int64_t offset) { platform::WallClock::setOffset(offset); }
std::int64_t SystemManager::offsetSeconds() { return platform::WallClock::offsetSeconds(); }

std::uint8_t SystemManager::maskByte() {
    const std::string text = platform::Settings::get("bundleMask");
    if (text.empty()) return kDefaultMask;
    std::string_view digits = text;
    int base = 10;
    // "0x5D" is read as "5D" in base 16, giving 93. The prefix is cut off because from_chars does
    // not accept one.
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole text has to be consumed, so "12a" falls back to the default, as do "300" and a
    // bare "0x".
    if (ec != std::errc() || end != digits.data() + digits.size() || value > 255) {
        platform::Log::once(platform::LogLevel::Warning, "bundleMask.bad",
                            "bundleMask: \"" + text + "\" is not a byte (0..255); using the default mask");
        return kDefaultMask;
    }
    return static_cast<std::uint8_t>(value);
}

std::vector<std::uint8_t> SystemManager::DecryptBundleFile(std::vector<std::uint8_t> buff) {
    if (buff.size() < m_EncryptSign.size()) return buff;
    const std::string head(buff.begin(), buff.begin() + static_cast<std::ptrdiff_t>(m_EncryptSign.size()));
    if (head != m_EncryptSign) {
        platform::Log::warning("解密标记不对，不需要解密" + head);
        return buff;
    }
    const std::uint8_t mask = maskByte();
    std::vector<std::uint8_t> out(buff.size() - m_EncryptSign.size());
    const std::uint8_t* from = buff.data() + m_EncryptSign.size();
    // XOR with the same mask is its own inverse: with 0x5D, the byte 0x41 is stored as 0x1C and
    // comes back as 0x41.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(from[i] ^ mask);
    return out;
}

std::vector<std::uint8_t> SystemManager::EncryptBundleBytes(std::vector<std::uint8_t> bytes) {
    // Without this check a second pass would wrap the bytes again, and one DecryptBundleFile call
    // would take off only the outer layer.
    if (bytes.size() >= m_EncryptSign.size() && std::equal(m_EncryptSign.begin(), m_EncryptSign.end(), bytes.begin()))
        return bytes;
    const std::uint8_t mask = maskByte();
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + m_EncryptSign.size());
    out.insert(out.end(), m_EncryptSign.begin(), m_EncryptSign.end());
    for (std::uint8_t b : bytes) out.push_back(static_cast<std::uint8_t>(b ^ mask));
    return out;
}

bool SystemManager::EncryptBundleFile(const std::string& assetBundlePath, const std::string& strBundleFilePath,
                                      bool bNeedDelete) {
    namespace fs = std::filesystem;
    std::vector<std::uint8_t> bytes;
    if (!readWhole(assetBundlePath, bytes)) {
        platform::Log::error("EncryptBundleFile: cannot read " + assetBundlePath);
        return false;
    }
    if (bytes.size() >= m_EncryptSign.size() && std::equal(m_EncryptSign.begin(), m_EncryptSign.end(), bytes.begin())) {
        platform::Log::info("EncryptBundleFile: " + assetBundlePath + " is already protected");
        return true;
    }
    const std::vector<std::uint8_t> out = EncryptBundleBytes(std::move(bytes));
    const fs::path target(strBundleFilePath);
    // The temporary file sits beside the target, so the rename stays within one directory.
    const fs::path temp = target.string() + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        // The flush makes a failed open or a full disk show here, before the target is touched.
        if (!file.flush()) {
            platform::Log::error("EncryptBundleFile: cannot write " + temp.string());
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        platform::Log::error("EncryptBundleFile: cannot write " + strBundleFilePath + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    // When source and target are the same file, the rename has already put the protected form
    // there, and removing it would lose the bundle.
    if (bNeedDelete && !fs::equivalent(assetBundlePath, target, ec)) fs::remove(assetBundlePath, ec);
    return true;
}

// Counts lead bytes only: "a球é" gives 2, from 0xE7 and 0xC3, since ASCII and continuation bytes
// lie below 0xC0.
int SystemManager::CalculateString(std::string_view text) {
    int n = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // One lead byte of a multi-byte UTF-8 character.
        if (u >= 0xC0) ++n;
    }
    return n;
}

}  // namespace Engine
