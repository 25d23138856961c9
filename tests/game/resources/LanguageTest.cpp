// The device language and the components that swap texts and pictures by it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../GameFixture.h"
#include "game/resources/LanguageManager.h"
#include "game/resources/SpriteLanguage.h"
#include "game/resources/TextLanguage.h"
#include "game/resources/Translations.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Drives the language lookup and the components that swap texts and pictures through the process
// environment, which stands in for the device's setting. A test picks a locale with device(),
// builds objects, runs a frame so the components start, then reads what the text, image or
// renderer holds. The locale has to be set before that frame, because a started text no longer
// follows it. The environment is shared by the whole process, so the fixture clears it before a
// test and puts it back afterwards.
class LanguageTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // All three are cleared, not just LANG: an LC_ALL inherited from the shell would outrank
        // whatever device() sets.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            // Copied into a string because the pointer from getenv may not survive the unsetenv
            // below. nullopt keeps "was not set" apart from "was set to empty", so TearDown can
            // restore either.
            saved_.emplace_back(var, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(var);
        }
    }
    void TearDown() override {
        for (auto& [var, value] : saved_)
            if (value) ::setenv(var, value->c_str(), 1);
            else ::unsetenv(var);
        GameFixture::TearDown();
    }
    // Decides the language only while LC_ALL is unset; the last argument makes it replace a LANG
    // set earlier in the same test.
    void device(const char* lang) { ::setenv("LANG", lang, 1); }

    // The text is set before any frame runs, so at start the component finds it in place and can
    // keep it as the default. The caller must run a frame before reading the result.
    TextLanguage* label(const std::string& text, const TextVariants& v) {
        auto* obj = platform::GameObject::create("Label");
        obj->addComponent<platform::Text>()->setText(text);
        auto* tl = obj->addComponent<TextLanguage>();
        tl->setVariants(v);
        return tl;
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The region does not matter: zh_CN and zh_TW both give Chinese. The plain "C" locale counts as
// English, while a code that is not recognised gives "Unknown" rather than falling back to
// English.
TEST_F(LanguageTest, TheDeviceLanguageIsTheEnginesNameAndOthersMatchNone) {
    struct Case {
        const char* lang;
        const char* name;
    };
    for (const Case c : {Case{"de_DE.UTF-8", "German"},
                         {"zh_CN.UTF-8", "Chinese"},
                         {"zh_TW", "Chinese"},
                         {"et_EE.UTF-8", "Estonian"},
                         {"fr_CA", "French"},
                         {"en_GB", "English"},
                         {"C", "English"},
                         {"es_ES.UTF-8", "Spanish"},
                         {"xx_YY", "Unknown"}}) {
        SCOPED_TRACE(c.lang);
        device(c.lang);
        EXPECT_EQ(LanguageManager::Instance().getLanguage(), c.name);
    }
    // LC_ALL before LANG, as the device reads them.
    device("fr_FR");
    ::setenv("LC_ALL", "de_DE", 1);
    EXPECT_EQ(LanguageManager::Instance().getLanguage(), "German");
}

TEST_F(LanguageTest, TextsTakeTheirVariantOnceAtStartAndKeepTheDefaultOtherwise) {
    const TextVariants play{"PLAY", "开始", "MÄNGI", "JOUER", "SPIELEN"};
    // The order is English, Chinese, Estonian, French, German, so the empty last entry means no
    // German text: under de_DE the label keeps "default rate" instead of going blank.
    const TextVariants noGerman{"RATE", "评分", "HINDA", "NOTER", ""};
    struct Case {
        const char* lang;
        const char* play;
        const char* rate;
    };
    for (const Case c : {Case{"de_DE.UTF-8", "SPIELEN", "default rate"},
                         {"zh_CN.UTF-8", "开始", "评分"},
                         {"et_EE.UTF-8", "MÄNGI", "HINDA"},
                         {"fr_FR.UTF-8", "JOUER", "NOTER"},
                         {"es_ES.UTF-8", "default play", "default rate"},
                         {"en_US.UTF-8", "PLAY", "RATE"}}) {
        SCOPED_TRACE(c.lang);
        device(c.lang);
        // New labels on each pass, since those of the previous pass have started and would ignore
        // the new locale.
        TextLanguage* a = label("default play", play);
        TextLanguage* b = label("default rate", noGerman);
        frames(1);
        EXPECT_EQ(a->m_text->text(), c.play);
        EXPECT_EQ(a->m_DefaultTxt, "default play");
        EXPECT_EQ(b->m_text->text(), c.rate);
        // Applied once: a later change of the device's language does not reach a started text.
        device("de_DE");
        frames(1);
        EXPECT_EQ(a->m_text->text(), c.play);
    }
    // No text element: nothing to change, nothing breaks.
    device("de_DE");
    auto* bare = platform::GameObject::create("Bare")->addComponent<TextLanguage>();
    bare->setVariants(play);
    frames(1);
    EXPECT_EQ(bare->m_text, nullptr);
}

// An object with both an Image and a SpriteRenderer changes only the Image; one with just a
// renderer changes that. Both start from the same base picture, so a swap in the wrong place
// shows.
TEST_F(LanguageTest, ASpriteVariantGoesToTheImageOnlyEvenWhenARendererIsThere) {
    device("zh_CN.UTF-8");
    auto base = platform::Resources::loadSprite("Texture/Ui/match/vs");
    auto chinese = platform::Resources::loadSprite("Texture/Ui/match/vs_zh");
    ASSERT_TRUE(base && chinese);
    auto* both = platform::GameObject::create("Both");
    auto* image = both->addComponent<platform::Image>();
    image->setSprite(base);
    auto* renderer = both->addComponent<platform::SpriteRenderer>();
    renderer->sprite = base;
    auto* sl = both->addComponent<SpriteLanguage>();
    sl->loadVariants("Texture/Ui/match/vs");
    EXPECT_FALSE(sl->m_GermanSp);  // no German picture: the badge keeps its VS there

    auto* world = platform::GameObject::create("World");
    world->addComponent<platform::SpriteRenderer>()->sprite = base;
    auto* wl = world->addComponent<SpriteLanguage>();
    wl->loadVariants("Texture/Ui/match/vs");
    frames(1);
    EXPECT_EQ(image->sprite(), chinese);
    EXPECT_EQ(renderer->sprite, base);
    EXPECT_EQ(sl->m_DefaultSp, base);
    EXPECT_EQ(world->getComponent<platform::SpriteRenderer>()->sprite, chinese);

    // Spanish is a recognised language without a variant, so the image keeps its base picture.
    device("es_ES");
    auto* spanish = platform::GameObject::create("Spanish");
    auto* img = spanish->addComponent<platform::Image>();
    img->setSprite(base);
    spanish->addComponent<SpriteLanguage>()->loadVariants("Texture/Ui/match/vs");
    frames(1);
    EXPECT_EQ(img->sprite(), base);
}

TEST_F(LanguageTest, EveryTranslatedTextHasAllFiveAndTheSceneGetsItsComponents) {
    for (std::size_t i = 0; i < Translations::size(); ++i) {
        const TextVariants& v = Translations::at(i);
        SCOPED_TRACE(v.m_EnglishTxt);
        // The English text is left out of the check and serves as the trace label instead.
        for (const std::string* t : {&v.m_ChineseTxt, &v.m_EstonianTxt, &v.m_FrenchTxt, &v.m_GermanTxt})
            EXPECT_FALSE(t->empty());
    }
    device("fr_FR.UTF-8");
    EXPECT_EQ(Translations::localized("LEAGUE : "), "LIGUE : ");
    EXPECT_EQ(Translations::localized("SPIKE RALLY"), "SPIKE RALLY");  // the title is a name

    auto* root = platform::GameObject::create("Root");
    auto* known = platform::GameObject::create("Known", &root->transform())->addComponent<platform::Text>();
    known->setText("TAP TO START");
    auto* name = platform::GameObject::create("Name", &root->transform())->addComponent<platform::Text>();
    name->setText("SPIKE RALLY");
    auto* hidden = platform::GameObject::create("Hidden", &root->transform());
    hidden->setActive(false);
    hidden->addComponent<platform::Image>()->setSprite(platform::Resources::loadSprite("Texture/Ui/public/coin_tips"));
    // The two are the "TAP TO START" label and the picture on the inactive object, so hidden
    // children are reached too. "SPIKE RALLY" gets best fit but no component, and is not counted.
    EXPECT_EQ(Translations::applyLanguages(*root), 2);
    EXPECT_EQ(Translations::applyLanguages(*root), 0);  // never twice
    EXPECT_TRUE(known->bestFit());
    EXPECT_TRUE(name->bestFit());  // every label shrinks rather than overflow
    EXPECT_FALSE(name->gameObject().getComponent<TextLanguage>());
    // Adding the component does not change the text yet; the swap to French comes when it starts
    // in this frame.
    frames(1);
    EXPECT_EQ(known->text(), "TOUCHEZ POUR COMMENCER");
}

}  // namespace
