/*
 * Swaps a picture that contains words for the variant in the current language. The variants have
 * to be loaded before start runs: start finds the component to draw on, then goes through
 * changeSp, which picks a variant, to doChange, which shows it. A missing variant or an unlisted
 * language leaves the picture as it is.
 */
#include "game/resources/SpriteLanguage.h"

#include "game/resources/LanguageManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

void SpriteLanguage::loadVariants(const std::string& path) {
    auto variant = [&](const char* suffix) -> std::shared_ptr<platform::Sprite> {
        // For the path "Texture/Ui/match/vs" and the suffix "_de" this looks up
        // "Texture/Ui/match/vs_de".
        const std::string at = path + suffix;
        // Only pictures that exist: a language without its own picture keeps the default quietly.
        if (platform::Resources::kindsAt(at).empty()) return nullptr;
        return platform::Resources::loadSprite(at);
    };
    m_ChineseSp = variant("_zh");
    m_EnglishSp = variant("_en");
    m_EstonianSp = variant("_et");
    m_FrenchSp = variant("_fr");
    m_GermanSp = variant("_de");
}

void SpriteLanguage::start() {
    m_image = gameObject().getComponent<platform::Image>();
    m_render = gameObject().getComponent<platform::SpriteRenderer>();
    // The UI image wins when the object has both components, and doChange keeps the same order.
    if (m_image) m_DefaultSp = m_image->sprite();
    else if (m_render) m_DefaultSp = m_render->sprite;
    changeSp();
}

void SpriteLanguage::changeSp() {
    const std::string language = LanguageManager::Instance().getLanguage();
    std::shared_ptr<platform::Sprite> sp;
    if (language == Languages::kEnglish) sp = m_EnglishSp;
    else if (language == Languages::kChinese) sp = m_ChineseSp;
    else if (language == Languages::kEstonian) sp = m_EstonianSp;
    else if (language == Languages::kFrench) sp = m_FrenchSp;
    else if (language == Languages::kGerman) sp = m_GermanSp;
    else return;
    doChange(sp);
}

void SpriteLanguage::doChange(const std::shared_ptr<platform::Sprite>& sp) {
    // A null sprite means the language has no picture of its own, so the current one stays.
    if (!sp) return;
    if (m_image) {
        m_image->setSprite(sp);
        m_image->setNativeSize();
    } else if (m_render) {
        m_render->sprite = sp;
    }
}

const platform::MethodTable& SpriteLanguage::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {platform::method("changeSp", &SpriteLanguage::changeSp)});
    return table;
}
