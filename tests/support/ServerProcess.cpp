/*
 * Starts the server as a child process with its standard output on a pipe, learns the chosen port
 * from the first line it prints, and ends it with a signal. start() sets pid_, out_ and port_, and
 * stop() reaps the child and resets all three. Failures after the spawn go through stop() too, so
 * a failed start leaves no child behind. TempDir supplies a folder that lasts as long as the
 * object.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

extern char** environ;

namespace testsupport {

ServerProcess::~ServerProcess() {
    if (running()) stop();
}

std::string ServerProcess::executable() { return SPIKE_SERVER_EXE; }

std::string ServerProcess::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool ServerProcess::start(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs,
                          std::string& error) {
    if (running()) stop();
    int fds[2];
    // O_CLOEXEC closes both pipe ends in the child at exec; the dup2 copy on standard output does
    // not carry the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = {executable(), "--port",  "0",          "--bind",
                                     "127.0.0.1",  "--quiet", "--data-dir", dataDir.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not change until posix_spawn
    // returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read() reports end of file once the child is gone,
    // instead of leaving the loop to wait out its deadline.
    close(fds[1]);
    // posix_spawn returns the error number itself, so `rc` goes to strerror rather than errno.
    if (rc != 0) {
        close(fds[0]);
        error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    out_ = fds[0];

    // The first line is "listening on http://127.0.0.1:PORT".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos) {
        // Worked out anew in each pass, so output arriving in pieces cannot stretch the total wait
        // past 10 s.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error = "the server did not say where it listens within 10 s";
            stop();
            return false;
        }
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[256];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            error = "the server ended before it listened (exit status " + std::to_string(stop()) + ")";
            return false;
        }
        line.append(buf, static_cast<std::size_t>(n));
    }
    auto colon = line.rfind(':');
    port_ = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    if (line.rfind("listening on http://127.0.0.1:", 0) != 0 || port_ <= 0) {
        error = "unexpected first line from the server: " + line;
        stop();
        return false;
    }
    return true;
}

int ServerProcess::stop(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    // A server that does not end on SIGTERM is killed after 10 s, so a test fails rather than
    // hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the loop check the deadline
        // between 2 ms sleeps.
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(2000);
    }
    pid_ = -1;
    port_ = 0;
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spike-test.XXXXXX").string();
    // mkdtemp writes the real name over the X's in place. On failure path_ stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, as a destructor must not throw.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
