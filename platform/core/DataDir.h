// The data folder: where the settings store, the device id and the log file live.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// Resolves the folder from the command line's `--data-dir` (when given), else
/// $XDG_DATA_HOME/spike-rally, else $HOME/.local/share/spike-rally. An empty or relative
/// XDG_DATA_HOME counts as unset, as the XDG rules say. With HOME unset or empty the home folder
/// is the player's own from the system's user database (never the current folder); empty when
/// even that is unknown. Reads no files but the user database.
std::filesystem::path resolveDataDir(const std::optional<std::string>& commandLine, const char* xdgDataHome,
                                     const char* home);

/// The player's home folder from the user database; empty when it has none.
std::filesystem::path userHomeFolder();

/// Creates the folder (mode 0700 for what it creates; an existing data folder that others could
/// read is made private too) and makes it the process's data folder. Returns false, with a log
/// line, when it cannot be created.
bool setDataDir(const std::filesystem::path& dir);
/// The process's data folder; empty until set.
const std::filesystem::path& dataDir();

/// Makes what the data folder holds now outlast the process: nothing to do natively (each write
/// is on disk when it returns); in the browser, where the folder lives in memory, it starts a copy
/// to the browser's own storage (IndexedDB, by the page's script), and returns at once.
void keepDataDir();

/// The lock that lets one copy of the game at a time use a data folder.
class DataDirLock {
public:
    static constexpr const char* kFileName = "spike-rally.lock";
    enum class Result { Locked, Busy, Failed };

    /// Takes the lock on `dir` (the lock file is made 0600 when missing). Busy: another process
    /// holds it. The kernel lets go of it when this process ends, however it ends.
    static Result acquire(const std::filesystem::path& dir, std::string& why);
    /// Lets go of the lock this process holds (tests; a process normally holds it to the end).
    static void release();
};

}  // namespace platform
