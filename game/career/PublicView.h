// The top bar over the menu and the career screens: the coin balance, coins flying into the
// counter when a reward is paid, the not-enough-coins tip, and the settings panel with the sound
// and vibration switches. It redraws on the bus events "Diamond_Reflush" and "Tips_Reflush".
#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "game/shell/SlideIn.h"
#include "game/shell/ViewBase.h"
#include "platform/core/Math.h"

namespace platform {
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace platform

class PublicView : public ViewBase<PublicView> {
public:
    platform::GameObject* m_btnBg = nullptr;           ///< the settings panel with the two switches
    platform::Transform* m_sysbtnBg = nullptr;         ///< the settings button group
    platform::Transform* m_exitBg = nullptr;           ///< the exit group
    platform::Transform* m_coinBg = nullptr;           ///< the coin counter group
    platform::Image* m_coinTips = nullptr;             ///< the not-enough-coins tip
    std::vector<platform::Transform*> m_moveMoneyImg;  ///< the coins that fly into the counter
    platform::Transform* m_staticMoneyImg = nullptr;   ///< the counter's coin icon, where they land
    platform::Text* m_coins = nullptr;                 ///< the balance
    platform::Image* m_soundImg = nullptr;             ///< the sound switch
    platform::Image* m_shakeImg = nullptr;             ///< the vibration switch
    platform::Text* m_speedTxt = nullptr;              ///< the game speed button's caption ("1.0x")
    platform::Slider* m_musicSlider = nullptr;         ///< music loudness
    platform::Slider* m_effectsSlider = nullptr;       ///< effects loudness

    static constexpr const char* kMusicOn = "Texture/Ui/manu/btn_music_o";
    static constexpr const char* kMusicOff = "Texture/Ui/manu/btn_music_c";
    static constexpr const char* kShockOn = "Texture/Ui/manu/btn_shock_o";
    static constexpr const char* kShockOff = "Texture/Ui/manu/btn_shock_c";

    void playEf();
    /// Coins fly from the world position `pos` into the counter; `val` is credited once, when the
    /// first coin lands.
    void moveMoney(int val, platform::Vec3 pos);
    /// The same from the console or a timer: `pos` given as a canvas point x, y.
    void moveMoneyAt(int val, float x, float y) { moveMoney(val, {x, y, 0}); }
    void reflushDiamond(std::any data);
    void reflushTips(std::any data);
    void reflushDiamondNow() { reflushDiamond({}); }
    void reflushTipsNow() { reflushTips({}); }
    /// 0 the menu layout, 1 the sub-screen layout; any other value changes nothing.
    void setShowTp(int tp);
    void clickSysBtn();
    void clickSound();
    void clickShake();
    /// The game speed: 0.8, 1.0, 1.2 in turn (stored).
    void clickSpeed();
    /// The loudness sliders: their - and + buttons (a tenth each) and a drag on the bar.
    void clickMusicDown() { stepVolume(true, -0.1f); }
    void clickMusicUp() { stepVolume(true, 0.1f); }
    void clickEffectsDown() { stepVolume(false, -0.1f); }
    void clickEffectsUp() { stepVolume(false, 0.1f); }
    void musicSliderMoved();
    void effectsSliderMoved();
    /// Shows the stored speed and loudness on the panel's controls.
    void showOptions();
    /// What is playing now takes the switch and the loudness.
    static void applyVolumes(bool soundOn);

    void awake() override;
    void start() override;
    void onDestroy() override;
    const platform::MethodTable& methods() const override;

private:
    void stepVolume(bool music, float by);
    bool listening_ = false;
    std::uint64_t muteHook_ = 0;  ///< the mute key's engine hook
    SlideIn slides_[3];           ///< the entry of the settings, coin and exit groups
};
