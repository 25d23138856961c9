// spike-rally-server's command line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace server {

struct Options {
    int port = 8080;  ///< 0: any free port (the "listening on" line says which)
    std::string bind = "127.0.0.1";
    std::filesystem::path dataDir;  ///< empty: the default folder
    std::string gameVersion;        ///< the version the game is told is current
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  ///< empty when the command line is good
};

/// `defaultVersion` is the game version used when --game-version is not given.
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& defaultVersion);
std::string usage();
/// $XDG_DATA_HOME/spike-rally-server, else ~/.local/share/spike-rally-server, else
/// ./spike-rally-server-data.
std::filesystem::path defaultDataDir();

}  // namespace server
