#include "UiFixture.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTweens.h"

using namespace platform;
using uitest::UiTest;

namespace {

// Frames of 1/60 s never add up to a round duration exactly: the values must still end exactly.
TEST_F(UiTest, TweenedUiValuesLandExactlyOnTheirEndValues) {
    UiRect* ring = element("Ring", {640, 360}, {100, 100});
    auto* image = ring->gameObject().addComponent<Image>();
    image->setFillMethod(FillMethod::Radial);
    image->setFillAmount(1);
    UiRect* barRect = element("Bar", {640, 100}, {400, 20});
    auto* bar = barRect->gameObject().addComponent<Slider>();
    // Laid out as a full-size bar of its own: the slider takes its width over.
    UiRect* fill = element("Fill", {200, 10}, {400, 20}, &barRect->gameObject());
    bar->setFillRect(fill);
    auto* label = element("Coins", {640, 600}, {300, 50})->gameObject().addComponent<Text>();
    label->setText("900");

    tween::fillAmount(*image, 0, 10.0f / 3);
    tween::fade(*image, 0.3f, 0.7f);
    label->setColor({0.3f, 0.7f, 0.9f, 1});
    tween::color(*label, {0.1f, 0.33f, 0.7f, 0.6f}, 0.45f);
    bar->setValue(0.3f);
    tween::value(*bar, 0.7f, 1.3f).setEase(Ease::OutBack);
    tween::text(*label, "1,200", 0.5f);
    tween::canvasMove(*barRect, {100, 650}, 0.77f);
    tween::localMove(ring->transform(), {-220, 33.3f, 0}, 0.61f);  // an element's anchored position

    frames(15);  // a quarter of a second in: on the way
    EXPECT_GT(image->fillAmount(), 0.9f);
    EXPECT_LT(image->fillAmount(), 1.0f);
    EXPECT_GT(bar->value(), 0.3f);
    frames(60 * 4);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    EXPECT_EQ(image->alpha(), 0.3f);
    EXPECT_EQ(label->color(), (Color{0.1f, 0.33f, 0.7f, 0.6f}));
    EXPECT_EQ(bar->value(), 0.7f);
    EXPECT_EQ(fill->anchorMax().x, 0.7f);
    EXPECT_EQ(label->text(), "1,200");
    EXPECT_EQ(ring->anchoredPosition(), (Vec2{-220, 33.3f}));
    EXPECT_NEAR(barRect->canvasPosition().x, 100, 1e-3);
    EXPECT_NEAR(barRect->canvasPosition().y, 650, 1e-3);

    // The slider's fill spans 0.8 of the bar.
    EXPECT_FLOAT_EQ(fill->rectSize().x, 0.7f * 400);
    EXPECT_FLOAT_EQ(placementOf(fill->transform()).canvasPoint({fill->rectSize().x * -0.5f, 0}).x,
                    barRect->canvasPosition().x - 200);  // from the bar's left edge
}

TEST_F(UiTest, TypedTextGrowsOverTheOldOneAndATweenDiesWithItsElement) {
    auto* label = element("Coins", {640, 600}, {300, 50})->gameObject().addComponent<Text>();
    label->setText("900");
    tween::text(*label, "1,200", 0.5f);
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        frames();
        if (seen.empty() || seen.back() != label->text()) seen.push_back(label->text());
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().size(), 3u);  // typing over "900" keeps its length at first
    EXPECT_EQ(seen.back(), "1,200");

    tween::fade(*label, 0, 1);
    destroy(&label->gameObject());
    frames(90);  // a tween writing into the freed text would be caught by the sanitisers
}

}  // namespace
