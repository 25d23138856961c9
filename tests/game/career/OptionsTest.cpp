// The settings panel's controls below its two switches: the game speed and the music and effects
// loudness, stored in the settings store, applied to what plays, silenced by the sound switch.
#include <gtest/gtest.h>

#include "CareerFixture.h"
#include "game/ads/AndroidControl.h"
#include "game/resources/AudioObject.h"
#include "game/shell/GameOptions.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/ui/Slider.h"

namespace {

class OptionsTest : public CareerFixture {
protected:
    static float volumeOf(Engine::AudioObject* o) { return o ? o->m_asAudioSoure->volume() : -1.0f; }
    platform::Vec2 sliderPoint(platform::Slider* s, float along) {
        platform::UiSystem::get().refresh();
        const platform::UiPlacement where = platform::placementOf(s->transform());
        const platform::Rect r = where.localRect();
        return where.canvasPoint({r.x + r.width * along, r.y + r.height / 2});
    }
};

TEST_F(OptionsTest, TheSpeedButtonTakesTheThreeSpeedsInTurnAndTheyAreStored) {
    press("PublicView.clickSysBtn");
    EXPECT_EQ(bar_->m_speedTxt->text(), "1.0x");
    const char* captions[] = {"1.2x", "0.8x", "1.0x", "1.2x"};
    for (const char* caption : captions) {
        press("PublicView.clickSpeed");
        EXPECT_EQ(bar_->m_speedTxt->text(), caption);
    }
    EXPECT_FLOAT_EQ(store().getFloat("gameSpeed", 0), 1.2f);
    relaunch();
    EXPECT_FLOAT_EQ(GameOptions::Instance().gameSpeed(), 1.2f);

    // A stored value that is none of the three reads as the nearest; nonsense as 1.
    for (const auto& [stored, read] : {std::pair{0.1f, 0.8f}, std::pair{1.13f, 1.2f}, std::pair{-5.0f, 0.8f}}) {
        store().setFloat("gameSpeed", stored);
        relaunch();
        EXPECT_FLOAT_EQ(GameOptions::Instance().gameSpeed(), read) << stored;
    }
    store().setString("gameSpeed", "fast");
    relaunch();
    EXPECT_FLOAT_EQ(GameOptions::Instance().gameSpeed(), 1.0f);
}

TEST_F(OptionsTest, LoudnessIsStoredAppliedToWhatPlaysAndTheSoundSwitchStillSilencesBoth) {
    press("PublicView.clickSysBtn");
    Engine::AudioObject* music = AudioManager::PlayBGM("bgm");
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(bar_->m_musicSlider->value(), 1.0f);
    for (int i = 0; i < 3; ++i) press("PublicView.clickMusicDown");
    EXPECT_NEAR(volumeOf(music), 0.7f, 1e-5);
    EXPECT_NEAR(bar_->m_musicSlider->value(), 0.7f, 1e-5);
    EXPECT_NEAR(store().getFloat("musicVolume", 0), 0.7f, 1e-5);

    // Effects down to nothing: none starts; one step up and they play at a tenth.
    for (int i = 0; i < 11; ++i) press("PublicView.clickEffectsDown");
    EXPECT_FLOAT_EQ(GameOptions::Instance().effectsVolume(), 0.0f);
    EXPECT_EQ(AudioManager::PlayEffectAudio("claim", false, false), nullptr);
    press("PublicView.clickEffectsUp");
    EXPECT_NEAR(volumeOf(AudioManager::PlayEffectAudio("claim", false, false)), 0.1f, 1e-5);

    // The switch silences both and gives each its own loudness back.
    press("PublicView.clickSound");
    EXPECT_FLOAT_EQ(volumeOf(music), 0.0f);
    EXPECT_EQ(AudioManager::PlayEffectAudio("claim", false, false), nullptr);
    press("PublicView.clickMusicUp");  // moved while silent: stored, still silent
    EXPECT_FLOAT_EQ(volumeOf(music), 0.0f);
    press("PublicView.clickSound");
    EXPECT_NEAR(volumeOf(music), 0.8f, 1e-5);

    // The bar itself: a press a quarter along, then a drag to three quarters.
    platform::Input& input = platform::Input::get();
    const platform::Vec2 quarter = sliderPoint(bar_->m_musicSlider, 0.25f);
    input.pointerDown(0, quarter);
    frames(1);
    EXPECT_NEAR(bar_->m_musicSlider->value(), 0.25f, 0.01f);
    input.pointerMove(sliderPoint(bar_->m_musicSlider, 0.75f));
    frames(1);
    input.pointerUp(0, sliderPoint(bar_->m_musicSlider, 0.75f));
    frames(2);
    EXPECT_NEAR(GameOptions::Instance().musicVolume(), 0.75f, 0.01f);
    EXPECT_NEAR(volumeOf(music), 0.75f, 0.01f);

    // Read back at the next launch and shown when the panel opens.
    relaunch();
    bar_->clickSysBtn();
    bar_->clickSysBtn();
    EXPECT_NEAR(bar_->m_musicSlider->value(), 0.75f, 0.01f);
    EXPECT_NEAR(bar_->m_effectsSlider->value(), 0.1f, 1e-5);
}

// Where a phone would vibrate, a gamepad rumbles, while the vibration switch is on.
TEST_F(OptionsTest, TheVibrationSwitchDrivesTheGamepadsRumble) {
    platform::Input& input = platform::Input::get();
    int shaken = 0;
    input.setRumbleSink([&shaken](float strength, int ms) {
        EXPECT_GT(strength, 0.0f);
        EXPECT_GT(ms, 0);
        ++shaken;
    });
    AndroidControl::Instance().PlayShock(100);
    EXPECT_EQ(shaken, 1);
    press("PublicView.clickSysBtn");
    press("PublicView.clickShake");
    ASSERT_FALSE(user().YaoState);
    AndroidControl::Instance().PlayShock(30);
    EXPECT_EQ(shaken, 1);
    EXPECT_EQ(input.rumbles(), 1);
    input.setRumbleSink({});
}

}  // namespace
