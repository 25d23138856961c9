#include "platform/core/DataDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {
std::filesystem::path& current() {
    static std::filesystem::path p;
    return p;
}

int& lockFd() {
    static int fd = -1;
    return fd;
}
}  // namespace

void keepDataDir() {
#ifdef __EMSCRIPTEN__
    // The page's script (web/pre.js) mounts the folder and copies it out, one copy at a time.
    EM_ASM({
        if (Module["spikeKeepData"]) Module["spikeKeepData"]();
    });
#endif
}

std::filesystem::path userHomeFolder() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir ||
        !*found->pw_dir)
        return {};
    return std::filesystem::path(found->pw_dir);
}

std::filesystem::path resolveDataDir(const std::optional<std::string>& commandLine, const char* xdgDataHome,
                                     const char* home) {
    if (commandLine && !commandLine->empty()) return std::filesystem::path(*commandLine);
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "spike-rally";
    // Without HOME (a service, `env -i`) the player's home is still known to the system; the
    // current folder would scatter saves wherever the game happened to be started.
    const std::filesystem::path base = (home && *home) ? std::filesystem::path(home) : userHomeFolder();
    if (base.empty()) return {};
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
    // The folder holds the player's progress and device id: others may not look in. Only ever
    // narrowed, so a folder the player made read-only stays so.
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        if (::chmod(dir.c_str(), st.st_mode & 0700) == 0)
            Log::info(strCat("the data folder ", dir.string(), " was open to other users; it is now private (0700)"));
        else
            Log::warning(strCat("the data folder ", dir.string(),
                                " is open to other users and could not be made private: ", std::strerror(errno)));
    }
    current() = dir;
    return true;
}

const std::filesystem::path& dataDir() { return current(); }

DataDirLock::Result DataDirLock::acquire(const std::filesystem::path& dir, std::string& why) {
    release();
    const std::filesystem::path file = dir / kFileName;
    // Close-on-exec: a helper the game starts (a browser for the store page) must not inherit the
    // lock and keep the folder busy after the game has gone.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = strCat("cannot open ", file.string(), ": ", std::strerror(errno));
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            why = strCat("another copy of the game is using ", dir.string());
            return Result::Busy;
        }
        why = strCat("cannot lock ", file.string(), ": ", std::strerror(err));
        return Result::Failed;
    }
    lockFd() = fd;
    return Result::Locked;
}

void DataDirLock::release() {
    if (lockFd() >= 0) ::close(lockFd());
    lockFd() = -1;
}

}  // namespace platform
