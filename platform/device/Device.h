// What the game asks of the device: its identifier, the application's version, the system
// language, the platform's name, opening an address in the browser, and quitting.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Reads an environment variable (nullptr when unset); tests pass a table instead of the process's.
using EnvLookup = std::function<const char*(const char*)>;

class Device {
public:
    static constexpr const char* kIdFileName = "device-id";

    /// A random 32-hex-digit id made on first use and kept in the data folder, so the backend sees
    /// the same device on every launch. Without a data folder the id lasts for this process only.
    static std::string deviceId();
    /// The id kept in `dir`: read when the file holds one, else made and written (temp file and
    /// rename, so a crash never leaves half an id); an unreadable file is replaced, with a log
    /// line.
    static std::string loadOrCreateDeviceId(const std::filesystem::path& dir);

    /// The application's version text ("0.1.0"), compared as text with the backend's.
    static std::string appVersion();

    /// The system language as the engine names it ("English", "Chinese", "German", … or
    /// "Unknown"), from LC_ALL, then LC_MESSAGES, then LANG (the first that is set and not empty).
    /// "C" and "POSIX", and no setting at all, count as English.
    static std::string systemLanguage(const EnvLookup& env = defaultEnv());
    /// The language name for one locale text such as "de_DE.UTF-8", "pt_BR" or "zh".
    static std::string languageName(std::string_view locale);

    /// "LinuxPlayer".
    static std::string platformName();

    /// True for an http:// or https:// address with a host and no spaces or control characters.
    static bool isOpenableUrl(std::string_view url);
    /// Opens the address in the desktop's browser (xdg-open, started without a shell) when there
    /// is a display, else logs "open URL: …". Anything but an openable address is refused and
    /// logged. Returns whether the address was handed on (or logged, without a display).
    static bool openUrl(std::string_view url);
    /// The last address openUrl accepted (empty if none), for tests.
    static std::string lastOpenedUrl();

    /// Asks the running engine to stop after this frame.
    static void quit();

    static EnvLookup defaultEnv();
};

}  // namespace platform
