// A packed folder of resource files, the content of one asset bundle: each entry is a file's path
// below the resource folder with its extension ("Texture/Ui/manu/start.png") and its bytes. A
// mounted pack is searched before the resource folder, so a bundle can replace or add a resource
// that `Resources::load` then finds by its usual path.
//
// The packed form, little-endian: "SRPK", a u32 version (1), a u32 entry count, then per entry a
// u32 path length, the path, a u32 byte count and the bytes. Bundles come from outside (a download,
// a folder a player can write), so reading checks every length against what is left and the
// limits below, refuses unsafe paths and duplicate entries, and never crashes on any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ResourcePack {
public:
    static constexpr std::string_view kMagic = "SRPK";
    static constexpr std::uint32_t kVersion = 1;
    /// A packed bundle as a whole, its entries, one entry's path.
    static constexpr std::size_t kMaxBytes = 256u << 20;
    static constexpr std::size_t kMaxEntries = 65536;
    static constexpr std::size_t kMaxPathBytes = 1024;

    using Bytes = std::shared_ptr<const std::string>;

    /// Reads a packed bundle; nullptr with `why` for anything malformed (nothing half-read is kept).
    static std::shared_ptr<ResourcePack> read(std::string_view bytes, std::string name, std::string& why);
    /// The packed form of `files` (path with extension → bytes), in path order; empty with `why`
    /// when a path is unsafe or something is over a limit.
    static std::string write(const std::map<std::string, std::string>& files, std::string& why);

    const std::string& name() const { return name_; }
    /// The bytes of one file, by its path with extension (exact spelling, then ignoring letter
    /// case); nullptr when the pack does not hold it.
    Bytes find(std::string_view path) const;
    const std::map<std::string, Bytes, std::less<>>& files() const { return files_; }

private:
    std::string name_;
    std::map<std::string, Bytes, std::less<>> files_;
    std::map<std::string, std::string, std::less<>> lowerCase_;  // lower-cased path → path
};

}  // namespace platform
