#include "platform/core/DataDir.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace {
std::filesystem::path& current() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

std::filesystem::path resolveDataDir(const std::optional<std::string>& commandLine, const char* xdgDataHome,
                                     const char* home) {
    if (commandLine && !commandLine->empty()) return std::filesystem::path(*commandLine);
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "spike-rally";
    const std::filesystem::path base = (home && *home) ? home : ".";
    return base / ".local" / "share" / "spike-rally";
}

bool setDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    // Create each missing level ourselves so the ones we make are private to the player.
    std::filesystem::path built;
    for (const auto& part : dir) {
        built /= part;
        if (std::filesystem::exists(built, ec)) continue;
        if (::mkdir(built.c_str(), 0700) != 0 && !std::filesystem::is_directory(built, ec)) {
            Log::error(strCat("cannot create the data folder ", dir.string()));
            return false;
        }
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::error(strCat("the data folder is not a folder: ", dir.string()));
        return false;
    }
    current() = dir;
    return true;
}

const std::filesystem::path& dataDir() { return current(); }

}  // namespace platform
