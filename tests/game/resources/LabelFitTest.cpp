// Every label of the game's scenes (the translated ones in their language) fits its rectangle in every language: German
// and French run longest, and a label shrinks rather than overflow its button. The canvas scales the 1280 x 720
// reference frame as a whole, so a label that fits there fits at any window size.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../GameFixture.h"
#include "game/GameEntry.h"
#include "game/resources/TextLanguage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"

namespace {

class LabelFitTest : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        ::unsetenv("LANG");
        GameFixture::TearDown();
    }
};

TEST_P(LabelFitTest, EveryLabelFitsItsRectangle) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", GetParam(), 1);
    game::install(*engine_);
    for (int i = 0; i < 600 && engine_->scenes().activeName() != "MainGame"; ++i) frames(1);
    frames(5);
    int labels = 0;
    float smallest = 1;
    for (platform::GameObject* obj : engine_->objects())
        for (platform::Text* text : obj->getComponents<platform::Text>()) {
            // A hidden screen's labels take their language when first shown; take it now.
            if (auto* tl = obj->getComponent<TextLanguage>(); tl && !tl->m_text) tl->start();
            const platform::Rect box = platform::placementOf(text->transform()).localRect();
            if (box.width <= 0) continue;  // a label sized by its text, not by a rectangle
            ++labels;
            SCOPED_TRACE(obj->name() + ": \"" + text->text() + "\"");
            EXPECT_LE(text->preferredWidth(), box.width + 0.5f);
            if (text->wrap()) {
                EXPECT_LE(text->preferredHeight(), box.height + 0.5f);
            }
            smallest = std::min(smallest, text->drawnSize() / text->fontSize());
            // Shrunk, but still readable: never below half the size it was built with.
            EXPECT_GE(text->drawnSize(), text->fontSize() * 0.5f - 0.01f);
        }
    EXPECT_GT(labels, 10);
    std::printf("%s: %d labels, the most shrunk at %.0f%% of its size\n", GetParam(), labels, smallest * 100);
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFitTest,
                         ::testing::Values("de_DE.UTF-8", "fr_FR.UTF-8", "et_EE.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"));

}  // namespace
