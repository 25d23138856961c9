// Which language the device uses, as the engine names it. The game has no language setting of its
// own: it follows the device (LC_ALL, LC_MESSAGES, LANG), and the texts and pictures that differ
// by language carry a TextLanguage or SpriteLanguage with their variants.
#pragma once

#include <string>
#include <string_view>

#include "game/shell/Singleton.h"

/// The five languages the game's texts and pictures come in, matched by exact name.
namespace Languages {
inline constexpr std::string_view kEnglish = "English";
inline constexpr std::string_view kChinese = "Chinese";
inline constexpr std::string_view kEstonian = "Estonian";
inline constexpr std::string_view kFrench = "French";
inline constexpr std::string_view kGerman = "German";
}  // namespace Languages

class LanguageManager : public Util::Singleton<LanguageManager> {
public:
    /// Never read; the language is applied once, when a text or picture starts.
    static inline bool m_canChange = false;

    /// The device's language as the engine names it ("English", "Chinese", "German", ...; a
    /// language the engine has no name for is "Unknown", which matches none of the five).
    std::string getLanguage() const;
    /// Asks for the language once and drops the answer (nothing calls it).
    void init() { (void)getLanguage(); }

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<LanguageManager>;
    LanguageManager() = default;
};

/// Four static texts nothing reads.
struct LanguageConfig {
    static inline std::string g_cn_str1, g_en_str1, g_es_str1, g_de_str1;
};
