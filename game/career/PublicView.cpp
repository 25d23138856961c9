/*
 * Works from three sides: bus events, button calls by name, and an engine hook for the mute key.
 * awake() installs the hook, start() attaches the two bus handlers, and onDestroy() undoes both. A
 * reward goes through moveMoney(), which pays by credit() when the first coin arrives, while the
 * number on the bar is redrawn separately by reflushDiamond(). The settings handlers change the
 * profile or GameOptions first and then derive loudness and pictures from those stored values, so
 * the controls can be redrawn from them whenever the panel is toggled.
 */
#include "game/career/PublicView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/resources/AudioManager.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTweens.h"

namespace {

// A uniform draw in [0, 1): the shared source can answer exactly 1.
float drawBelowOne() { return std::min(platform::Random::shared().value(), std::nextafter(1.0f, 0.0f)); }

// The sprite is replaced only when the load returns one, so a failed load leaves the picture
// already shown.
void setPicture(platform::Image* img, const char* path) {
    if (!img) return;
    if (auto sprite = ResourcesLoad::Load<platform::Sprite>(path)) img->setSprite(std::move(sprite));
}

// Can be null, and the callers test for it: the balance then reads as 0, the two switches do
// nothing, and the sound counts as on.
UserInfo* profile() { return GameManager::Instance().m_UserInfo; }

// The flown coins are the player's from the moment they are counted: stored at once, so a quit
// or a kill a moment later loses nothing.
void credit(int val) {
    GameManager& game = GameManager::Instance();
    game.addCoins(val);
    game.OnPause();
}

std::string balanceText() {
    UserInfo* user = profile();
    return GameManager::Instance().changeValToStr(user ? user->m_coins : 0);
}

}  // namespace

void PublicView::awake() {
    ViewBase<PublicView>::awake();
    // The mute key works the sound switch wherever the player is, in a match too, where the bar
    // is hidden: an engine hook, not the bar's own update.
    platform::Ref<PublicView> self(this);
    // The hook belongs to the engine and not to this object, so the callback looks the bar up
    // through the Ref each time and does nothing once it is gone. The returned id is kept for
    // onDestroy(), where 0 stands for no hook.
    muteHook_ = platform::Engine::current().addHook(platform::Phase::Update, [self] {
        PublicView* bar = self.get();
        if (bar && platform::Input::get().getActionDown(platform::Action::Mute)) bar->clickSound();
    });
}

void PublicView::start() {
    auto& bus = Engine::EventsMgr::Instance();
    bus.AttachEvent(GameEvents::kDiamondReflush, Engine::CommonEvent::bind(this, &PublicView::reflushDiamond));
    bus.AttachEvent(GameEvents::kTipsReflush, Engine::CommonEvent::bind(this, &PublicView::reflushTips));
    listening_ = true;
    // The handlers run only on later events, so the balance needs this first drawing.
    if (m_coins) m_coins->setText(balanceText());
}

void PublicView::onDestroy() {
    // Removed ahead of the listening_ test, because awake() sets the hook and start() sets the
    // flag: a bar destroyed between the two has a hook but no handlers.
    if (muteHook_) platform::Engine::current().removeHook(muteHook_);
    muteHook_ = 0;
    if (!listening_) return;
    listening_ = false;
    auto& bus = Engine::EventsMgr::Instance();
    // A relaunch forgets the bus before the scene goes: nothing is left to detach then.
    if (bus.handlerCount(GameEvents::kDiamondReflush) > 0)
        bus.DetachEvent(GameEvents::kDiamondReflush, Engine::CommonEvent::bind(this, &PublicView::reflushDiamond));
    if (bus.handlerCount(GameEvents::kTipsReflush) > 0)
        bus.DetachEvent(GameEvents::kTipsReflush, Engine::CommonEvent::bind(this, &PublicView::reflushTips));
}

void PublicView::playEf() {
    struct Slide {
        platform::Transform* group;
        float from;
    };
    // The order must match slides_, since each group is played by the SlideIn of the same index.
    // The coin group starts from the opposite offset to the other two.
    const Slide slides[] = {{m_sysbtnBg, -200}, {m_coinBg, 200}, {m_exitBg, -200}};
    for (std::size_t i = 0; i < 3; ++i) slides_[i].play(slides[i].group, slides[i].from, 0.6f);
}

void PublicView::moveMoney(int val, platform::Vec3 pos) {
    const platform::Vec2 from{pos.x, pos.y};
    // Without a counter icon to aim at, the target stays the starting point: the coins scatter,
    // come back and still pay.
    platform::Vec2 target = from;
    if (m_staticMoneyImg)
        if (auto* rect = m_staticMoneyImg->gameObject().getComponent<platform::UiRect>())
            target = rect->canvasPosition();
    for (std::size_t i = 0; i < m_moveMoneyImg.size(); ++i) {
        platform::Transform* coin = m_moveMoneyImg[i];
        auto* rect = coin ? coin->gameObject().getComponent<platform::UiRect>() : nullptr;
        // r1 and r2 scatter the coin within [-15, 15) on each axis: a draw of 0 gives -15, 0.5
        // gives 0. r3 stretches the flight to between 0.6 and 0.8 seconds, so the coins do not all
        // arrive together. With the 0.3 seconds of scatter, the payment comes about 0.9 to 1.1
        // seconds after the call.
        const float r1 = drawBelowOne(), r2 = drawBelowOne(), r3 = drawBelowOne();
        if (!rect) {
            // A coin that cannot fly still pays when it is the first.
            if (i == 0) credit(val);
            continue;
        }
        coin->gameObject().setActive(true);
        rect->setCanvasPosition(from);
        platform::Ref<platform::GameObject> coinGo(&coin->gameObject());
        // Tied to index 0, so the amount is added once however many coins fly.
        const bool pays = i == 0;
        platform::tween::sequence()
            .append(platform::tween::canvasMove(*rect, from + platform::Vec2{30 * r1 - 15, 30 * r2 - 15}, 0.3f))
            .append(platform::tween::canvasMove(*rect, target, 0.6f + 0.2f * r3))
            .appendCallback([coinGo, pays, val] {
                // A coin object destroyed in flight skips only the hiding; the payment below does
                // not depend on it.
                if (auto* go = coinGo.get()) go->setActive(false);
                if (pays) credit(val);
            });
    }
    // With an empty list the loop never runs, so the amount is paid here at once.
    if (m_moveMoneyImg.empty()) credit(val);
}

// Ignores the event's data and reads the balance at the time of the event. The pulse, 0.2 seconds
// up to 1.2 and 0.2 back, ends inside the half second of the text change.
void PublicView::reflushDiamond(std::any) {
    if (!m_coins) return;
    platform::tween::text(*m_coins, balanceText(), 0.5f, true);
    platform::Transform& t = m_coins->transform();
    platform::tween::sequence()
        .append(platform::tween::scale(t, 1.2f, 0.2f))
        .append(platform::tween::scale(t, 1.0f, 0.2f));
}

void PublicView::reflushTips(std::any) {
    if (!m_coinTips) return;
    platform::GameObject& tipGo = m_coinTips->gameObject();
    platform::Transform& t = m_coinTips->transform();
    // A second refusal restarts the tip instead of racing the first one's fade.
    platform::tween::kill(tipGo);
    tipGo.setActive(true);
    // Position and alpha start afresh, because a killed tip may have stopped anywhere on its way
    // and a finished one ends at y 300.
    t.setLocalPosition({0, 100, 0});
    m_coinTips->setColor({1, 1, 1, 0});
    if (m_coinBg) platform::tween::pause(m_coinBg->gameObject());
    platform::Ref<platform::GameObject> tip(&tipGo);
    // In seconds: from 0 to 0.5 the tip fades in and rises from y 100 to 200, it stands until 1.5,
    // then fades out while rising to 300, and at 2.0 the callback hides it. setTarget ties the
    // sequence to the tip's object, which lets the kill above find it on the next refusal.
    platform::tween::sequence()
        .setTarget(tipGo)
        .insert(0, platform::tween::fade(*m_coinTips, 1, 0.5f))
        .insert(0, platform::tween::localMoveY(t, 200, 0.5f))
        .insert(1.5f, platform::tween::fade(*m_coinTips, 0, 0.5f))
        .insert(1.5f, platform::tween::localMoveY(t, 300, 0.5f))
        .insertCallback(
            2.0f, [tip, coinBg = platform::Ref<platform::GameObject>(m_coinBg ? &m_coinBg->gameObject() : nullptr)] {
                if (auto* go = tip.get()) go->setActive(false);
                // The counter's own animation goes on once the tip is gone, so an entry slide the tip
                // interrupted still brings the counter home.
                if (auto* c = coinBg.get()) platform::tween::play(*c);
            });
}

// The coin group is shown in both layouts; only the settings and exit groups follow tp.
void PublicView::setShowTp(int tp) {
    if (tp != 0 && tp != 1) return;
    const bool menu = tp == 0;
    if (m_sysbtnBg) m_sysbtnBg->gameObject().setActive(menu);
    if (m_exitBg) m_exitBg->gameObject().setActive(menu);
    if (m_coinBg) m_coinBg->gameObject().setActive(true);
}

// The pictures and controls are refreshed on closing as well as on opening. Without a profile that
// refresh is skipped, but the panel still toggles.
void PublicView::clickSysBtn() {
    if (m_btnBg) m_btnBg->setActive(!m_btnBg->activeSelf());
    UserInfo* user = profile();
    if (!user) return;
    setPicture(m_soundImg, user->SoundState ? kMusicOn : kMusicOff);
    setPicture(m_shakeImg, user->YaoState ? kShockOn : kShockOff);
    showOptions();
}

void PublicView::showOptions() {
    const GameOptions& o = GameOptions::Instance();
    if (m_speedTxt) {
        char caption[16];
        // One decimal, so a speed of 0.8 reads "0.8x"; snprintf never writes past the buffer,
        // terminator included.
        std::snprintf(caption, sizeof caption, "%.1fx", static_cast<double>(o.gameSpeed()));
        m_speedTxt->setText(caption);
    }
    if (m_musicSlider) m_musicSlider->setValue(o.musicVolume());
    if (m_effectsSlider) m_effectsSlider->setValue(o.effectsVolume());
}

// The switch turned off means loudness 0 on both channels while the values in GameOptions stay
// untouched, so turning it on again brings the old loudness back.
void PublicView::applyVolumes(bool soundOn) {
    const GameOptions& o = GameOptions::Instance();
    AudioManager::SetBGMVolume(soundOn ? o.musicVolume() : 0.0f);
    AudioManager::SetEffectVolum(soundOn ? o.effectsVolume() : 0.0f);
}

void PublicView::clickSpeed() {
    GameOptions::Instance().nextGameSpeed();
    showOptions();
}

// The rounding also brings a dragged value back onto the tenths: 0.37 stepped up is 0.47, times
// ten 4.7, rounded 5, so 0.5; stepped down it is 0.27 and becomes 0.3.
void PublicView::stepVolume(bool music, float by) {
    GameOptions& o = GameOptions::Instance();
    // Whole tenths, so ten presses go from silent to full.
    auto step = [by](float v) { return std::round((v + by) * 10.0f) / 10.0f; };
    if (music) o.setMusicVolume(step(o.musicVolume()));
    else o.setEffectsVolume(step(o.effectsVolume()));
    showOptions();
    // With the sound off the new loudness is kept in GameOptions but stays unheard until the
    // switch is turned on.
    const UserInfo* user = profile();
    applyVolumes(!user || user->SoundState);
}

// Unlike the button steps, the dragged value is taken unrounded, and the controls are not redrawn
// because the slider already stands at it.
void PublicView::musicSliderMoved() {
    if (!m_musicSlider) return;
    GameOptions::Instance().setMusicVolume(m_musicSlider->value());
    const UserInfo* user = profile();
    applyVolumes(!user || user->SoundState);
}

void PublicView::effectsSliderMoved() {
    if (!m_effectsSlider) return;
    GameOptions::Instance().setEffectsVolume(m_effectsSlider->value());
    const UserInfo* user = profile();
    applyVolumes(!user || user->SoundState);
}

// Reached from the panel's switch and from the mute key. The profile is changed before OnPause(),
// so the save made there holds the new state.
void PublicView::clickSound() {
    UserInfo* user = profile();
    if (!user) return;
    const bool on = !user->SoundState;
    user->SoundState = on;
    AudioManager::m_isStop = !on;
    applyVolumes(on);
    setPicture(m_soundImg, on ? kMusicOn : kMusicOff);
    GameManager::Instance().OnPause();
}

void PublicView::clickShake() {
    UserInfo* user = profile();
    if (!user) return;
    user->YaoState = !user->YaoState;
    setPicture(m_shakeImg, user->YaoState ? kShockOn : kShockOff);
    GameManager::Instance().OnPause();
}

// The table is built once, on the first call, on top of Component's own. moveMoney, reflushDiamond
// and reflushTips lead to the wrappers with plain arguments, since the real methods take a Vec3 or
// a std::any.
const platform::MethodTable& PublicView::methods() const {
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("playEf", &PublicView::playEf),
                                  platform::method("moveMoney", &PublicView::moveMoneyAt),
                                  platform::method("reflushDiamond", &PublicView::reflushDiamondNow),
                                  platform::method("reflushTips", &PublicView::reflushTipsNow),
                                  platform::method("setShowTp", &PublicView::setShowTp),
                                  platform::method("clickSysBtn", &PublicView::clickSysBtn),
                                  platform::method("clickSound", &PublicView::clickSound),
                                  platform::method("clickShake", &PublicView::clickShake),
                                  platform::method("clickSpeed", &PublicView::clickSpeed),
                                  platform::method("clickMusicDown", &PublicView::clickMusicDown),
                                  platform::method("clickMusicUp", &PublicView::clickMusicUp),
                                  platform::method("clickEffectsDown", &PublicView::clickEffectsDown),
                                  platform::method("clickEffectsUp", &PublicView::clickEffectsUp),
                                  platform::method("musicSliderMoved", &PublicView::musicSliderMoved),
                                  platform::method("effectsSliderMoved", &PublicView::effectsSliderMoved),
                              });
    return table;
}
