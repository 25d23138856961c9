// A scratch data folder per test and the kill harness shared by the store tests and the soak.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/store/Store.h"

namespace storetest {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "spike-store-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// The save text written as number n: about 4 KB, every byte a function of n, so a torn or mixed
/// value cannot pass for a whole one.
inline std::string saveText(int n) {
    std::string s = "{\"n\":" + std::to_string(n) + ",\"pad\":\"";
    std::mt19937 gen(static_cast<unsigned>(n));
    while (s.size() < 4090) s += static_cast<char>('a' + gen() % 26);
    return s + "\"}";
}

inline int numberOf(const std::string& text) {
    if (text.rfind("{\"n\":", 0) != 0) return -1;
    int n = std::atoi(text.c_str() + 5);
    return saveText(n) == text ? n : -1;
}

/// Rounds of: a child writes numbered values as fast as it can, reporting each write after it
/// returned; the parent kills it at a random moment, reopens the store and checks that each key
/// holds the last reported value or the one after it, whole.
inline void killWhileWriting(const std::filesystem::path& db, int rounds, unsigned seed) {
    std::mt19937 rng(seed);
    int stored = 0;
    int writes = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            platform::Store store(db);
            if (!store.persistent()) _exit(3);
            for (int n = store.getInt("counter", 0) + 1;; ++n) {
                if (!store.setString("SaveData", saveText(n))) _exit(4);
                if (!store.setInt("counter", n)) _exit(4);
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
            }
        }
        close(fds[1]);
        int acked = stored, n = 0;
        // Every other round waits for the first write before its random moment, so a loaded
        // machine whose writer is slow to start still sees kills in the middle of writes; the
        // rounds between may land while the store opens.
        if (round % 2 == 1 && read(fds[0], &n, sizeof n) == sizeof n) acked = n;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, exit " << WEXITSTATUS(status);
        while (read(fds[0], &n, sizeof n) == sizeof n) acked = n;
        close(fds[0]);

        platform::Store store(db);
        ASSERT_TRUE(store.persistent());
        ASSERT_TRUE(store.movedAside().empty()) << "round " << round;
        int counter = store.getInt("counter", 0);
        int save = store.has("SaveData") ? numberOf(store.getString("SaveData")) : 0;
        EXPECT_TRUE(counter == acked || counter == acked + 1)
            << "round " << round << ": counter " << counter << ", last reported " << acked;
        EXPECT_TRUE(save == acked || save == acked + 1)
            << "round " << round << ": save text " << save << ", last reported " << acked;
        // The text is written before the counter, so it is never behind it.
        EXPECT_TRUE(save == counter || save == counter + 1) << "round " << round;
        if (::testing::Test::HasFailure()) return;
        writes += counter - stored;
        stored = counter;
    }
    // Kills that all landed before the first write would prove nothing.
    EXPECT_GT(writes, 0);
    std::printf("%d kills over %d completed writes\n", rounds, writes);
}

}  // namespace storetest
