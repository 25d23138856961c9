// A text that differs by language: the variants for the five languages, set where the text is
// built, swapped in once when the text starts. A language without a variant (an empty one), and a
// device language that is none of the five, keep the text the element was given.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
class Text;
}

/// The five variants of one text, in the order the languages are matched.
struct TextVariants {
    std::string m_EnglishTxt, m_ChineseTxt, m_EstonianTxt, m_FrenchTxt, m_GermanTxt;
    /// The variant of `language` (one of the five names), empty for any other.
    const std::string& of(std::string_view language) const;
};

class TextLanguage : public platform::Component {
public:
    platform::Text* m_text = nullptr;
    std::string m_DefaultTxt;
    std::string m_ChineseTxt, m_EnglishTxt, m_EstonianTxt, m_FrenchTxt, m_GermanTxt;

    void setVariants(const TextVariants& v);

    void start() override;
    /// Takes the device language's variant (nothing for a language that is none of the five).
    void changeTxt();
    /// Shows `str` unless it is empty or there is no text element.
    void doChange(const std::string& str);
    void InitEventListener() {}
    void RemoveEventListener() {}

    const platform::MethodTable& methods() const override;
};
