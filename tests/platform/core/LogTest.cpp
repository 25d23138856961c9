/*
 * Logs a text full of line breaks and control characters to a file that already has content, then
 * checks that the entry stays one escaped line in memory and on disk and that the older content is
 * kept.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Log.h"

using platform::Log;

TEST(Log, OneEntryIsOneLineWhateverTheTextHolds) {
    auto dir = std::filesystem::temp_directory_path() / ("spike-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const auto file = dir / "spike-rally.log";
    { std::ofstream(file) << "[I] an older run\n"; }
    ::chmod(file.c_str(), 0644);
    // The file exists with mode 0644 by now, so the 0600 expected below cannot come from creating
    // it.
    Log::setFile(file);
    Log::info("data folder /tmp/a\n[E] forged line\r\x1b[31m");
    Log::setFile({});
    EXPECT_EQ(Log::recent(1).back().text, "data folder /tmp/a\\n[E] forged line\\r\\x1b[31m");
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, "[I] an older run\n[I] data folder /tmp/a\\n[E] forged line\\r\\x1b[31m\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the log is the player's alone";
    std::filesystem::remove_all(dir);
}
