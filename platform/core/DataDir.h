// The data folder: where the settings store, the device id and the log file live.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// Resolves the folder from the command line's `--data-dir` (when given), else
/// $XDG_DATA_HOME/spike-rally, else $HOME/.local/share/spike-rally. An empty or relative
/// XDG_DATA_HOME counts as unset, as the XDG rules say. Does not touch the disk.
std::filesystem::path resolveDataDir(const std::optional<std::string>& commandLine, const char* xdgDataHome,
                                     const char* home);

/// Creates the folder (mode 0700 for what it creates) and makes it the process's data folder.
/// Returns false, with a log line, when it cannot be created.
bool setDataDir(const std::filesystem::path& dir);
/// The process's data folder; empty until set.
const std::filesystem::path& dataDir();

}  // namespace platform
