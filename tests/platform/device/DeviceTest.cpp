/*
 * Runs the device id store, the language lookup, address opening and the quit request against real
 * files and real environment variables. Scratch folders and changed variables are tied to scope,
 * so they are undone even when a failed ASSERT leaves a test early. Log lines are part of the
 * checked behaviour: a LogCapture has to exist before the call whose lines the test then searches.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Keep this a local and do not copy it: two copies would hold the same path, and the first
// destructor to run would delete the folder under the other.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the six X's in this buffer with a unique suffix, so the text has to
        // be writable and is read back as the path afterwards.
        std::string tmpl = (fs::temp_directory_path() / "spike-device-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal here instead of throwing; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened reads as empty text, so comparing with "" cannot tell a missing
// file from an empty one.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// caller's next line runs. An existing file is replaced, not appended to.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Accepts exactly 32 lower-case hex digits, the form of a newly made id. An upper-case id kept
// from an existing file would fail here, which is why that case is compared as text instead.
bool looksLikeId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Sets or clears environment variables for one test and puts them back after.
struct EnvOverride {
    // A stored nullopt means the variable did not exist before, which is different from existing
    // with an empty value.
    std::map<std::string, std::optional<std::string>> saved;
    void set(const char* name, const char* value) {
        // Only the first change of a name records the old value, so setting it twice still
        // restores what was there before the test. The text is copied because setenv may
        // invalidate the pointer from getenv.
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value removes the variable, while "" leaves it set but empty.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        for (auto& [name, value] : saved)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
    }
};

}  // namespace

TEST(Device, IdIsMadeOnceAndReadOnLaterRuns) {
    TempDir dir;
    std::string first = Device::loadOrCreateDeviceId(dir.path);
    EXPECT_TRUE(looksLikeId(first)) << first;
    // The file ends with a newline that the returned id does not carry, so reading has to strip it
    // for the next check to hold.
    EXPECT_EQ(readFile(dir.path / Device::kIdFileName), first + "\n");
    EXPECT_EQ(Device::loadOrCreateDeviceId(dir.path), first) << "a later run reads the same id";

    TempDir other;
    EXPECT_NE(Device::loadOrCreateDeviceId(other.path), first) << "ids are random per install";
    // The id file has to be the folder's sole entry; anything left over from writing it would show
    // up here.
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), Device::kIdFileName) << "no temp file left behind";
}

TEST(Device, AnUnreadableIdFileIsReplacedAndLogged) {
    // The lengths 31 and 33 miss by one on either side, and 'g' is the first letter past the hex
    // digits. The zero bytes need the explicit length 4, since a plain literal would stop at the
    // first one.
    for (const std::string& bad :
         std::vector<std::string>{"", "not-an-id\n", std::string(31, 'a'), std::string(33, 'a'), std::string(32, 'g'),
                                  std::string("\0\0\0\0", 4)}) {
        TempDir dir;
        writeFile(dir.path / Device::kIdFileName, bad);
        LogCapture log;
        std::string id = Device::loadOrCreateDeviceId(dir.path);
        EXPECT_TRUE(looksLikeId(id));
        EXPECT_TRUE(log.contains("does not hold a device id"));
        // Getting the same id again shows that the replacement was stored, not just returned for
        // one call.
        EXPECT_EQ(Device::loadOrCreateDeviceId(dir.path), id);
    }
    // Written by hand or by an older build: kept as it is.
    TempDir dir;
    // Both letter cases are accepted from an existing file and returned unchanged; just the "\r\n"
    // is dropped.
    writeFile(dir.path / Device::kIdFileName, "0123456789ABCDEF0123456789abcdef\r\n");
    EXPECT_EQ(Device::loadOrCreateDeviceId(dir.path), "0123456789ABCDEF0123456789abcdef");
}

TEST(Device, AnIdThatCannotBeWrittenStillWorksForThisRun) {
    TempDir dir;
    // A "folder" that is a file: no one, not even root, can write into it.
    fs::path notAFolder = dir.path / "file";
    writeFile(notAFolder, "x");
    LogCapture log;
    // Losing the file must not cost the caller its id: a well-formed one comes back, and the
    // failure is reported as an Error line.
    EXPECT_TRUE(looksLikeId(Device::loadOrCreateDeviceId(notAFolder)));
    EXPECT_TRUE(log.containsLevel(LogLevel::Error, "cannot write"));
}

TEST(Device, DeviceIdFollowsTheDataFolder) {
    TempDir a, b;
    ASSERT_TRUE(setDataDir(a.path));
    std::string idA = Device::deviceId();
    EXPECT_EQ(Device::deviceId(), idA);
    ASSERT_TRUE(setDataDir(b.path));
    EXPECT_NE(Device::deviceId(), idA);
    // Going back to the first folder must bring back its id, so the answer follows the folder
    // currently set and not the first or latest id the process saw.
    ASSERT_TRUE(setDataDir(a.path));
    EXPECT_EQ(Device::deviceId(), idA);
}

TEST(Device, SystemLanguageTable) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The language part before '_' or '.' decides, in any letter case: "zh_TW.Big5" gives Chinese
    // and "DE_de" German. A language outside the table gives "Unknown", but no setting at all
    // gives "English". In the last row "C" in LC_ALL counts as a real choice, so LANG is not
    // consulted.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "English"},
        {nullptr, nullptr, "C", "English"},
        {nullptr, nullptr, "POSIX", "English"},
        {nullptr, nullptr, "C.UTF-8", "English"},
        {nullptr, nullptr, "en_US.UTF-8", "English"},
        {nullptr, nullptr, "zh_CN.UTF-8", "Chinese"},
        {nullptr, nullptr, "zh_TW.Big5", "Chinese"},
        {nullptr, nullptr, "fr_FR", "French"},
        {nullptr, nullptr, "de_AT.UTF-8@euro", "German"},
        {nullptr, nullptr, "et_EE.UTF-8", "Estonian"},
        {nullptr, nullptr, "es_ES", "Spanish"},
        {nullptr, nullptr, "it", "Italian"},
        {nullptr, nullptr, "ja_JP.eucJP", "Japanese"},
        {nullptr, nullptr, "ko_KR", "Korean"},
        {nullptr, nullptr, "pt_BR.UTF-8", "Portuguese"},
        {nullptr, nullptr, "ru_RU.KOI8-R", "Russian"},
        {nullptr, nullptr, "DE_de", "German"},
        {nullptr, nullptr, "tlh_KX", "Unknown"},
        {nullptr, nullptr, "xx", "Unknown"},
        // Precedence: LC_ALL, then LC_MESSAGES, then LANG; empty counts as unset.
        {"de_DE.UTF-8", "fr_FR", "es_ES", "German"},
        {"", "fr_FR", "es_ES", "French"},
        {nullptr, "", "et_EE", "Estonian"},
        {"C", nullptr, "zh_CN", "English"},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, so the table runs without touching the process environment.
        // Comparing through std::string matters: == on two char pointers would compare addresses.
        auto env = [&](const char* name) -> const char* {
            std::string n = name;
            return n == "LC_ALL" ? c.lcAll : n == "LC_MESSAGES" ? c.lcMessages : n == "LANG" ? c.lang : nullptr;
        };
        // Streaming a null char pointer is not allowed, hence the "-" for unset values in the
        // failure text.
        EXPECT_EQ(Device::systemLanguage(env), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
    }
}

TEST(Device, BadAddressesAreRefused) {
    EnvOverride env;
    // With neither display variable set, an accepted address is logged and no browser is started.
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    // One accepted address comes first so that the check after the loop can show that refused ones
    // do not replace lastOpenedUrl().
    ASSERT_TRUE(Device::openUrl("https://play.example.com/store?id=1"));
    for (const std::string& bad : std::vector<std::string>{
             "", "play.example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "https://",
             "http:///path", "https://exa mple.com", "https://example.com/\nrm -rf", "-https://example.com",
             "mailto:a@b.c", "https://example.com/" + std::string(3000, 'a')}) {
        // A fresh capture for each address keeps the refusal line of an earlier one from
        // satisfying the check.
        LogCapture log;
        EXPECT_FALSE(Device::openUrl(bad)) << bad;
        EXPECT_TRUE(log.contains("open URL refused")) << bad;
        EXPECT_FALSE(log.contains("\nrm")) << "control characters are escaped in the log";
    }
    EXPECT_EQ(Device::lastOpenedUrl(), "https://play.example.com/store?id=1");
    EXPECT_TRUE(Device::isOpenableUrl("HTTP://Example.com"));
}

TEST(Device, WithoutADisplayTheAddressIsLogged) {
    EnvOverride env;
    env.set("DISPLAY", nullptr);
    // An empty WAYLAND_DISPLAY counts as no display, just like a missing one.
    env.set("WAYLAND_DISPLAY", "");
    LogCapture log;
    EXPECT_TRUE(Device::openUrl("http://localhost:8080/a"));
    EXPECT_TRUE(log.contains("open URL: http://localhost:8080/a"));
    EXPECT_EQ(Device::lastOpenedUrl(), "http://localhost:8080/a");
}

TEST(Device, WithADisplayTheBrowserGetsTheAddressAsOneArgument) {
    TempDir dir;
    fs::path out = dir.path / "args.txt";
    fs::path script = dir.path / "xdg-open";
    // The script writes its argument count and then each argument, all followed by '|', so one
    // argument gives "1|<address>|". It writes to args.tmp and renames, so args.txt is complete
    // from the moment it exists.
    writeFile(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + (dir.path / "args.tmp").string() + "\"\nmv \"" +
                          (dir.path / "args.tmp").string() + "\" \"" + out.string() + "\"\n");
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    EnvOverride env;
    env.set("DISPLAY", ":99");
    // The scratch folder goes first so that this xdg-open is found before an installed one. The
    // old PATH stays behind it because the script needs mv.
    env.set("PATH", (dir.path.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")).c_str());
    // Shell syntax in the address stays text: no shell reads it.
    const std::string url = "https://example.com/?q=$(touch%20pwned);x&y='z'`id`";
    ASSERT_TRUE(Device::openUrl(url));
    // The script may still be running when openUrl returns, so wait for its file: at most 500
    // rounds of 10 ms, about 5 seconds. If it does not appear, the read below gives "" and the
    // comparison fails.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readFile(out), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST(Device, FactsAndQuit) {
    EXPECT_EQ(Device::appVersion(), SPIKE_TEST_PROJECT_VERSION);
    EXPECT_EQ(Device::platformName(), "LinuxPlayer");
    {
        // This part has to come before the Engine below is built: quit() without an engine must
        // log and return.
        LogCapture log;
        Device::quit();
        EXPECT_TRUE(log.contains("no engine"));
    }
    // quit() is not handed the engine, so the flag turning true shows that it found the live one
    // by itself.
    Engine engine;
    EXPECT_FALSE(engine.quitRequested());
    Device::quit();
    EXPECT_TRUE(engine.quitRequested());
}
