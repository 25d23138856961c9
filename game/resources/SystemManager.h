// The framework's small utilities: the device clock as the game reads it (whole seconds since
// 1970-01-01 00:00 in local time: the platform's wall clock, platform/core/WallClock.h, which the
// console and tests can set), and the protection of asset bundle files (the "RMXT" marker and a
// byte mask).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SystemManager {
public:
    /// Whole seconds since 1970-01-01 00:00 in local time.
    static std::int64_t GetLocSystemTime();
    /// Runs the device clock this far from the machine's (tests); 0 is the real clock.
    static void setOffsetSeconds(std::int64_t offset);
    static std::int64_t offsetSeconds();

    /// What starts a protected bundle file.
    static constexpr std::string_view m_EncryptSign = "RMXT";
    /// The mask byte when the setting `bundleMask` is not given (0..255, decimal or 0x hex). The
    /// same value must protect and unprotect a bundle.
    static constexpr std::uint8_t kDefaultMask = 0x5D;
    static std::uint8_t maskByte();

    /// A protected bundle's bytes without the marker and the mask. Fewer than 4 bytes, or no marker
    /// (logged), give `buff` back unchanged.
    static std::vector<std::uint8_t> DecryptBundleFile(std::vector<std::uint8_t> buff);
    /// The protected form of `bytes`: the marker and the masked bytes. Bytes that already start
    /// with the marker are given back as they are.
    static std::vector<std::uint8_t> EncryptBundleBytes(std::vector<std::uint8_t> bytes);
    /// Reads the bundle file at `assetBundlePath` and writes its protected form to
    /// `strBundleFilePath` (through a temporary file and a rename, so a crash leaves no half file),
    /// removing the source afterwards when `bNeedDelete`. A file already protected is left alone.
    /// False, with a log line, when reading or writing fails.
    static bool EncryptBundleFile(const std::string& assetBundlePath, const std::string& strBundleFilePath,
                                  bool bNeedDelete);

    /// Android or iOS: never, on this build.
    static bool CheckIsMobilePlatform() { return false; }
    /// How many characters of `text` (UTF-8) take more than one byte.
    static int CalculateString(std::string_view text);
};

}  // namespace Engine
