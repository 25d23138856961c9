// Runs spike-rally-server as a child process on a free loopback port, for tests and benchmarks
// that talk to it over real HTTP. Compile ServerProcess.cpp into the target and define
// SPIKE_SERVER_EXE as the server's path.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class ServerProcess {
public:
    ServerProcess() = default;
    /// Stops the server if it still runs.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts the server on 127.0.0.1, port 0, with its data in `dataDir` and `extraArgs` after
    /// that, and waits for its "listening on" line (up to 10 s; a start that takes longer is a
    /// failure). False with the reason in `error`.
    bool start(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs, std::string& error);
    /// Sends `signal` (SIGTERM unless told), then waits for the process; its exit status, or 128 +
    /// the signal that ended it (a server still running 10 s later is killed).
    int stop(int signal = 15);
    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    /// "http://127.0.0.1:PORT".
    std::string baseUrl() const;

    static std::string executable();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int out_ = -1;
};

/// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
