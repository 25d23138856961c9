/*
 * Checks where the save folder goes, that it is private to its owner, and that one process at a
 * time can hold it. resolveDataDir takes the environment's values as arguments, so the tests need
 * not alter the real environment. The tests that touch the disk work in temporary folders named
 * after the process id, which keeps parallel runs apart, and clear them before and after. The lock
 * is tried against a forked child, since the rule is between processes.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/core/DataDir.h"

using platform::resolveDataDir;

TEST(DataDir, CommandLineThenAnAbsoluteXdgFolderThenHome) {
    struct Case {
        const char* name;
        std::optional<std::string> cli;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"command line wins", std::string("/srv/saves"), "/xdg", "/home/p", "/srv/saves"},
        {"absolute XDG", std::nullopt, "/xdg", "/home/p", "/xdg/spike-rally"},
        {"XDG unset", std::nullopt, nullptr, "/home/p", "/home/p/.local/share/spike-rally"},
        {"XDG empty", std::nullopt, "", "/home/p", "/home/p/.local/share/spike-rally"},
        {"XDG relative", std::nullopt, "data/here", "/home/p", "/home/p/.local/share/spike-rally"},
    };
    // A command-line folder is used as given, while the other two sources get the game's own
    // subfolder. A relative or empty XDG value counts as unset.
    for (const Case& c : cases) EXPECT_EQ(resolveDataDir(c.cli, c.xdg, c.home), c.expected) << c.name;
}

TEST(DataDir, CreatedPrivateToThePlayer) {
    auto root = std::filesystem::temp_directory_path() / ("spike-datadir-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    // Neither the root nor "nested" exists yet, so setDataDir has to create the parents too.
    auto dir = root / "nested" / "spike-rally";
    ASSERT_TRUE(platform::setDataDir(dir));
    EXPECT_EQ(platform::dataDir(), dir);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::remove_all(root);
}

TEST(DataDir, WithoutHomeTheFolderIsInThePlayersHomeNotTheCurrentFolder) {
    const auto home = platform::userHomeFolder();
    ASSERT_FALSE(home.empty()) << "this user has a home in the user database";
    // Null and empty must both count as no home. The cast gives both list elements the same type,
    // without which the loop's list would not compile.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const auto dir = resolveDataDir(std::nullopt, nullptr, unset);
        EXPECT_EQ(dir, home / ".local" / "share" / "spike-rally");
        EXPECT_TRUE(dir.is_absolute());
    }
}

TEST(DataDir, AFolderOpenToOthersIsMadePrivate) {
    auto dir = std::filesystem::temp_directory_path() / ("spike-datadir-open-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The mode of a new folder depends on the umask, so it is set explicitly next to be sure it
    // starts out open to others.
    std::filesystem::create_directory(dir);
    ::chmod(dir.c_str(), 0755);
    ASSERT_TRUE(platform::setDataDir(dir));
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::remove_all(dir);
}

TEST(DataDir, OneProcessAtATimeHoldsTheFolderAndItsEndLetsGo) {
    using platform::DataDirLock;
    auto dir = std::filesystem::temp_directory_path() / ("spike-datadir-lock-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(platform::setDataDir(dir));
    // A child takes the lock and stays until it is killed outright.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child must never return into the test runner, so it leaves by _exit or waits for the
    // signal.
    if (holder == 0) {
        std::string why;
        const char ok = DataDirLock::acquire(dir, why) == DataDirLock::Result::Locked ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char answer = 0;
    // Blocks until the child has tried the lock and sent its answer, so the parent's attempt below
    // cannot come first.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    std::string why;
    EXPECT_EQ(DataDirLock::acquire(dir, why), DataDirLock::Result::Busy);
    EXPECT_NE(why.find("another copy of the game"), std::string::npos) << why;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // SIGKILL leaves the child no chance to clean up, so success shows that the lock ends with its
    // process even though the lock file remains. The child is reaped first, so it is certainly
    // gone by now.
    EXPECT_EQ(DataDirLock::acquire(dir, why), DataDirLock::Result::Locked) << why;
    struct stat st {};
    ASSERT_EQ(::stat((dir / DataDirLock::kFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DataDirLock::release();
    ::close(ready[0]);
    ::close(ready[1]);
    std::filesystem::remove_all(dir);
}
