/*
 * Converts between a map of files and one flat byte string, and looks files up in the result.
 * Reading moves a single offset, `at`, through the input; every length is compared with what is
 * left before it is used, so `at` stays within the input. A pack is returned only when the whole
 * input has been consumed, and it owns copies of its bytes, so the input may go away afterwards.
 */
#include "platform/assets/ResourcePack.h"

#include <cctype>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads a little-endian u32 at `at` when four bytes are left.
bool readU32(std::string_view in, std::size_t& at, std::uint32_t& out) {
    // Needs `at` no greater than the input size, or the unsigned subtraction would wrap. On false,
    // `at` has not moved.
    if (in.size() - at < 4) return false;
    out = 0;
    // Goes from the highest byte down: 01 02 00 00 gives 0x0201, which is 513.
    for (int i = 3; i >= 0; --i) out = (out << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    at += 4;
    return true;
}

void writeU32(std::string& out, std::size_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::shared_ptr<ResourcePack> ResourcePack::read(std::string_view in, std::string name, std::string& why) {
    if (in.size() > kMaxBytes) {
        why = strCat("the bundle is ", in.size(), " bytes, over the limit of ", kMaxBytes);
        return nullptr;
    }
    if (in.substr(0, kMagic.size()) != kMagic) {
        why = "not a packed bundle (no SRPK header)";
        return nullptr;
    }
    std::size_t at = kMagic.size();
    std::uint32_t version = 0, count = 0;
    if (!readU32(in, at, version) || !readU32(in, at, count)) {
        why = "the header is cut short";
        return nullptr;
    }
    if (version != kVersion) {
        why = strCat("version ", version, " is not one this game reads (", kVersion, ")");
        return nullptr;
    }
    if (count > kMaxEntries) {
        why = strCat(count, " entries, over the limit of ", kMaxEntries);
        return nullptr;
    }
    auto pack = std::shared_ptr<ResourcePack>(new ResourcePack());
    pack->name_ = std::move(name);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t pathLength = 0, size = 0;
        // The tests run in this order because pathLength has no value until the read succeeds.
        // Comparing with the bytes left, rather than adding to `at`, cannot overflow.
        if (!readU32(in, at, pathLength) || pathLength > kMaxPathBytes || in.size() - at < pathLength) {
            why = strCat("entry ", i, ": its path is cut short or longer than ", kMaxPathBytes, " bytes");
            return nullptr;
        }
        std::string path(in.substr(at, pathLength));
        at += pathLength;
        // isSafePath accepts a backslash as a separator; packed paths must use '/' to match the
        // keys that lookups build.
        if (!Resources::isSafePath(path) || path.find('\\') != std::string::npos) {
            why = strCat("entry ", i, ": the path leaves the resource folder");
            return nullptr;
        }
        if (!readU32(in, at, size) || in.size() - at < size) {
            why = strCat("entry ", i, " (", path, "): its bytes are cut short");
            return nullptr;
        }
        auto bytes = std::make_shared<const std::string>(in.substr(at, size));
        at += size;
        // Keyed by the lower-cased path, so "UI/a.png" and "Ui/a.png" count as the same entry.
        // This keeps the case-blind lookup in find unambiguous.
        if (!pack->lowerCase_.emplace(lower(path), path).second) {
            why = strCat("entry ", i, " (", path, ") is packed twice");
            return nullptr;
        }
        pack->files_.emplace(std::move(path), std::move(bytes));
    }
    if (at != in.size()) {
        why = strCat(in.size() - at, " bytes after the last entry");
        return nullptr;
    }
    return pack;
}

std::string ResourcePack::write(const std::map<std::string, std::string>& files, std::string& why) {
    if (files.size() > kMaxEntries) {
        why = strCat(files.size(), " files, over the limit of ", kMaxEntries);
        return {};
    }
    std::string out(kMagic);
    writeU32(out, kVersion);
    writeU32(out, files.size());
    for (const auto& [path, bytes] : files) {
        if (!Resources::isSafePath(path) || path.find('\\') != std::string::npos || path.size() > kMaxPathBytes) {
            why = "refused path: " + path;
            return {};
        }
        writeU32(out, path.size());
        out += path;
        writeU32(out, bytes.size());
        out += bytes;
        // Checked after each entry, so a file too long for its u32 length field also ends here,
        // and no bundle with a wrapped length is returned.
        if (out.size() > kMaxBytes) {
            why = strCat("the bundle would be over the limit of ", kMaxBytes, " bytes");
            return {};
        }
    }
    // No files still gives a 12 byte header, so an empty result always means failure.
    return out;
}

ResourcePack::Bytes ResourcePack::find(std::string_view path) const {
    if (auto it = files_.find(path); it != files_.end()) return it->second;
    // Each value in lowerCase_ is a key of files_, as read fills both together, so the inner find
    // cannot miss.
    if (auto it = lowerCase_.find(lower(path)); it != lowerCase_.end()) return files_.find(it->second)->second;
    return nullptr;
}

}  // namespace platform
