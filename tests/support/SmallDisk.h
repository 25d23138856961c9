// A small disk for tests of what happens when it fills: the body runs in a child process, in a
// mount namespace of its own, with a tmpfs of a few hundred kilobytes mounted over a folder, so
// nothing outside the child sees it and it is gone when the child ends.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace smalldisk {

/// Runs `body` with a tmpfs of `bytes` over `where` (an existing folder) and answers what it
/// answered (empty: every check held), "skip: ..." when this machine cannot mount one (not root),
/// or how the child died.
inline std::string run(const std::filesystem::path& where, std::size_t bytes,
                       const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            answer = std::string("skip: no private mount namespace here (") + std::strerror(errno) + ")";
        else if (::mount("tmpfs", where.c_str(), "tmpfs", 0,
                         ("size=" + std::to_string(bytes) + ",mode=0700").c_str()) != 0)
            answer = std::string("skip: cannot mount a small disk (") + std::strerror(errno) + ")";
        else answer = body();
        std::size_t done = 0;
        while (done < answer.size()) {
            const ssize_t w = ::write(fds[1], answer.data() + done, answer.size() - done);
            if (w <= 0) break;
            done += static_cast<std::size_t>(w);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return answer + " (the child died of signal " + std::to_string(WTERMSIG(status)) + ")";
    return answer;
}

/// Fills the disk holding `dir` with one file until a write fails for want of room; answers it.
inline std::filesystem::path fill(const std::filesystem::path& dir) {
    const auto path = dir / "filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    static const char block[4096] = {};
    while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
    }
    while (fd >= 0 && ::write(fd, block, 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
    return path;
}

/// Remounts the small disk at `where` read-only (or writable again).
inline bool readOnly(const std::filesystem::path& where, bool on) {
    return ::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) == 0;
}

}  // namespace smalldisk
