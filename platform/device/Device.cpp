/*
 * Answers the game's questions about the machine it runs on and hands web addresses to a browser.
 * The device id goes from a per-process cache to a file in the data folder and, failing that, to
 * fresh random bytes that are written back atomically. The cached id and the last accepted address
 * share one mutex. An address must pass isOpenableUrl before it reaches the browser, the log as
 * plain text, or the remembered value. The language comes from environment variables through a
 * replaceable lookup, and quitting is passed on to the current engine.
 */
#include "platform/device/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#ifndef SPIKE_APP_VERSION
#error "SPIKE_APP_VERSION must come from the build"
#endif

// POSIX leaves this declaration to the program; openUrl passes it on so that xdg-open inherits the
// environment.
extern char** environ;

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// A new tab with no hold on the game's page; 0 when the browser refused (a pop-up blocker).
EM_JS(int, openInNewTab, (const char* url), {
    const tab = window.open(UTF8ToString(url), "_blank");
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});
#endif

namespace platform {
namespace {

// Not recursive. deviceId() holds it while calling loadOrCreateDeviceId(), so that function must
// not lock it.
std::mutex& stateMutex() {
    static std::mutex m;
    return m;
}

// Hands out a reference, so callers hold stateMutex() for as long as they use it.
std::string& lastUrl() {
    static std::string url;
    return url;
}

bool isHexId(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Sixteen random bytes written as 32 lower-case hex digits, the form isHexId accepts when the file
// is read back.
std::string newId() {
    std::array<unsigned char, 16> bytes{};
    std::size_t got = 0;
#ifdef __EMSCRIPTEN__
    // The browser's crypto.getRandomValues.
    if (getentropy(bytes.data(), bytes.size()) == 0) got = bytes.size();
#else
    // getrandom may deliver fewer bytes than asked, so the loop goes on from where it stopped; an
    // error ends it and leaves the rest to the fallback.
    while (got < bytes.size()) {
        ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
#endif
    // A partial result is not kept: the fallback refills all sixteen bytes.
    if (got < bytes.size()) {
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first, so the byte 0xAF becomes "af".
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}

// A write may take part of the text, or be interrupted by a signal before taking anything; both
// cases continue from the bytes already done.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Write to a temp file beside the target, sync it, then rename over: a reader sees the old file or
// the whole new one.
bool writeAtomically(const std::filesystem::path& target, const std::string& text, std::string& why) {
    // The same folder keeps the rename within one file system, where it replaces the target in a
    // single step. The process id keeps two processes from sharing a temp file.
    std::filesystem::path tmp = target.string() + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // The contents must reach the disk before the rename, or a crash could leave the new name on
    // an incomplete file.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // errno is read at once, because close and unlink below may change it.
    if (!ok) why = std::strerror(errno);
    ::close(fd);
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a power cut. The new file is already
    // in place by then, so a failure here does not fail the write.
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Changes ASCII letters alone, whatever the C locale; other bytes pass through unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Refused input is shown with control characters escaped, so it cannot forge log lines.
std::string printable(std::string_view text) {
    std::string out;
    static const char* hex = "0123456789abcdef";
    // Caps the logged part at 200 bytes, however long the refused input is.
    for (char c : text.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            // A line feed comes out as the four characters \x0a.
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// ---- device id ----

std::string Device::loadOrCreateDeviceId(const std::filesystem::path& dir) {
    std::filesystem::path file = dir / kIdFileName;
    std::error_code ec;
    // The error_code form does not throw; a failed check counts as no file.
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        if (in) std::getline(in, text);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
        // A last line without a line feed still counts: getline then sets the end-of-file flag but
        // not the fail flag, so the stream tests as good.
        if (in && isHexId(text)) return text;
        Log::warning(strCat("device: ", file.string(), " does not hold a device id; making a new one"));
    }
    std::string id = newId();
    std::string why;
    // A failed write does not stop the caller: the new id is still returned, and deviceId() keeps
    // it in its cache.
    if (!writeAtomically(file, id + "\n", why))
        Log::error(strCat("device: cannot write ", file.string(), " (", why,
                          "); the device id will change on the next launch"));
    return id;
}

std::string Device::deviceId() {
    static std::filesystem::path cachedDir;
    static std::string cachedId;
    // Held across the file work as well, so two threads making the first call cannot create two
    // different ids.
    std::lock_guard lock(stateMutex());
    const std::filesystem::path& dir = dataDir();
    // The cache belongs to one folder; when dataDir() names another, the id is looked up again.
    if (!cachedId.empty() && dir == cachedDir) return cachedId;
    if (dir.empty()) {
        Log::warning("device: no data folder is set; the device id lasts for this run only");
        cachedId = newId();
    } else {
        cachedId = loadOrCreateDeviceId(dir);
    }
    // Stored for an empty folder too, so the temporary id matches on the next call and stays the
    // same.
    cachedDir = dir;
    return cachedId;
}

// ---- facts ----

std::string Device::appVersion() { return SPIKE_APP_VERSION; }

std::string Device::platformName() { return "LinuxPlayer"; }

EnvLookup Device::defaultEnv() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string Device::languageName(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::size_t end = locale.find_first_of("_.@-");
    // Cuts at the first separator: "de_DE.UTF-8" gives "de". With no separator, end is npos and
    // the whole text is kept.
    std::string lang = lower(locale.substr(0, end));
    // "C.UTF-8" has been cut to "c" by now, so it counts as English too.
    if (lang.empty() || lang == "c" || lang == "posix") return "English";
    struct Entry {
        const char* code;
        const char* name;
    };
    static constexpr Entry table[] = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"}, {"bs", "SerboCroatian"},
        {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},    {"el", "Greek"},
        {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},   {"eu", "Basque"},    {"fi", "Finnish"},
        {"fo", "Faroese"},   {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},     {"hr", "SerboCroatian"},
        {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},   {"iw", "Hebrew"},
        {"ja", "Japanese"},  {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"},
        {"nl", "Dutch"},     {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"},
        {"ro", "Romanian"},  {"ru", "Russian"},    {"sk", "Slovak"},     {"sl", "Slovenian"}, {"sr", "SerboCroatian"},
        {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
        {"zh", "Chinese"},
    };
    for (const Entry& e : table)
        if (lang == e.code) return e.name;
    return "Unknown";
}

std::string Device::systemLanguage(const EnvLookup& env) {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty std::function would throw when called, so a missing lookup is treated as
        // nothing being set.
        const char* value = env ? env(var) : nullptr;
        // The first non-empty variable decides, even if its language comes out as "Unknown"; later
        // ones are not consulted.
        if (value && *value) return languageName(value);
    }
    return "English";
}

// ---- browser ----

bool Device::isOpenableUrl(std::string_view url) {
    if (url.size() > 2048) return false;
    std::string head = lower(url.substr(0, 8));
    std::size_t rest;
    if (head.rfind("https://", 0) == 0) rest = 8;
    else if (head.rfind("http://", 0) == 0) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Device::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::warning("open URL refused (only http and https addresses open): " + printable(url));
        return false;
    }
    // An owned copy, since argv needs text that is writable and ends in a null, and a string_view
    // promises neither.
    std::string text(url);
    // Called on the paths that return true, so a refused or failed address leaves the previous one
    // in place.
    auto remember = [&] {
        std::lock_guard lock(stateMutex());
        lastUrl() = text;
    };
#ifdef __EMSCRIPTEN__
    if (!openInNewTab(text.c_str())) {
        Log::warning("open URL: the browser did not open a tab (a pop-up blocker?): " + text);
        return false;
    }
    Log::info("open URL in a new tab: " + text);
    remember();
    return true;
#else
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x && *x) && !(wayland && *wayland)) {
        Log::info("open URL: " + text);
        remember();
        return true;
    }
    // The address is one argument of its own: no shell ever reads it.
    char* argv[] = {const_cast<char*>("xdg-open"), text.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number itself and does not report through errno, hence strerror(rc).
    // Success means that the process was started, not that a page was shown.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::error(strCat("open URL: cannot start xdg-open (", std::strerror(rc), "): ", text));
        return false;
    }
    Log::info("open URL in the browser: " + text);
    remember();
    // Reap it without holding up the frame.
    std::thread([pid] {
        // The child has to be waited for, or it would stay behind as a zombie once it ends. The
        // thread holds its own copy of pid because openUrl returns before it finishes.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

std::string Device::lastOpenedUrl() {
    std::lock_guard lock(stateMutex());
    return lastUrl();
}

void Device::quit() {
    if (Engine* engine = Engine::tryCurrent()) engine->requestQuit();
    else Log::warning("quit: no engine is running");
}

}  // namespace platform
