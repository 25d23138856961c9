// The spike-rally command line: what the player or a test asked for, checked before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> script;  ///< a file, or "-" for standard input
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<long long> frames;  ///< headless run length without a script
    /// Settings handed on to the services that read them (backend, ads, screenshot, window …).
    std::vector<std::pair<std::string, std::string>> settings;
    bool fullscreen = false;
};

struct ParseResult {
    Options options;
    std::string error;  ///< empty when the command line is good
    bool ok() const { return error.empty(); }
};

/// Whether the build has a window: adds `--window` and `--fullscreen` to the flags.
ParseResult parseCommandLine(const std::vector<std::string>& args, bool windowBuilt);

/// The --help text.
std::string usageText(bool windowBuilt, const std::string& extraLines = {});
/// "spike-rally <version>".
std::string versionText();

/// The push SDK simulator's modes `--push` accepts.
const std::vector<std::string>& pushModes();

/// The advert simulator's modes `--ads` accepts.
const std::vector<std::string>& adsModes();

}  // namespace app
