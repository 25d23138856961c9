#include <gtest/gtest.h>

#include <sys/stat.h>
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
    for (const Case& c : cases) EXPECT_EQ(resolveDataDir(c.cli, c.xdg, c.home), c.expected) << c.name;
}

TEST(DataDir, CreatedPrivateToThePlayer) {
    auto root = std::filesystem::temp_directory_path() / ("spike-datadir-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    auto dir = root / "nested" / "spike-rally";
    ASSERT_TRUE(platform::setDataDir(dir));
    EXPECT_EQ(platform::dataDir(), dir);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::remove_all(root);
}
