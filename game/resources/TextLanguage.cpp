/*
 * Replaces a label's text with the variant for the current language. setVariants only stores the
 * strings, so it has to come before start, which finds the text element and calls changeTxt; that
 * picks a variant and hands it to doChange.
 */
#include "game/resources/TextLanguage.h"

#include "game/resources/LanguageManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

const std::string& TextVariants::of(std::string_view language) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    if (language == Languages::kEnglish) return m_EnglishTxt;
    if (language == Languages::kChinese) return m_ChineseTxt;
    if (language == Languages::kEstonian) return m_EstonianTxt;
    if (language == Languages::kFrench) return m_FrenchTxt;
    if (language == Languages::kGerman) return m_GermanTxt;
    return none;
}

void TextLanguage::setVariants(const TextVariants& v) {
    m_EnglishTxt = v.m_EnglishTxt;
    m_ChineseTxt = v.m_ChineseTxt;
    m_EstonianTxt = v.m_EstonianTxt;
    m_FrenchTxt = v.m_FrenchTxt;
    m_GermanTxt = v.m_GermanTxt;
}

void TextLanguage::start() {
    m_text = gameObject().getComponent<platform::Text>();
    if (m_text) m_DefaultTxt = m_text->text();
    changeTxt();
}

void TextLanguage::changeTxt() {
    // The initialisers follow the order of TextVariants, English first, while this class declares
    // Chinese first; two swapped here would still compile and show the wrong language.
    const TextVariants v{m_EnglishTxt, m_ChineseTxt, m_EstonianTxt, m_FrenchTxt, m_GermanTxt};
    const std::string language = LanguageManager::Instance().getLanguage();
    if (language != Languages::kEnglish && language != Languages::kChinese && language != Languages::kEstonian &&
        language != Languages::kFrench && language != Languages::kGerman)
        return;
    doChange(v.of(language));
}

void TextLanguage::doChange(const std::string& str) {
    if (!str.empty() && m_text) m_text->setText(str);
}

const platform::MethodTable& TextLanguage::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {platform::method("changeTxt", &TextLanguage::changeTxt)});
    return table;
}
