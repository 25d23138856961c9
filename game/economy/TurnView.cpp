/*
 * Runs the wheel from filling its slots to handing over the prize. showView fills the slots and
 * resets the wheel; a free press or a finished advert leads to startSpin, which draws the prize at
 * once and only then animates towards it. When the sequence ends, endSpin passes the prize fields
 * to the panel, or pays directly if the screen has been left, and showView prepares the next spin.
 * The slot arrays therefore have to be filled before a draw, and the m_rw fields must stay
 * untouched while the wheel turns.
 */
#include "game/economy/TurnView.h"

#include <algorithm>

#include "game/ads/AndroidControl.h"
#include "game/economy/MissionManager.h"
#include "game/economy/ScreenLinks.h"
#include "game/economy/TipsView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/BallPics.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Accepts null, so parts the scene leaves unwired are simply skipped.
void setShown(platform::GameObject* go, bool shown) {
    if (go) go->setActive(shown);
}

std::shared_ptr<platform::Sprite> picture(const std::string& path) {
    return ResourcesLoad::Load<platform::Sprite>(path);
}

}  // namespace

std::string TurnView::ballPicture(int ind) { return BallPics::path(ind); }

int TurnView::slotForRoll(int roll) {
    // The bands give slots 0 to 5 odds of 30, 25, 15, 10, 10 and 10 in 100. A roll of 100 comes
    // from a random value of exactly 1 and joins the first band.
    if (roll < 30 || roll >= 100) return 0;
    if (roll < 55) return 1;
    if (roll < 70) return 2;
    if (roll < 80) return 3;
    if (roll < 90) return 4;
    return 5;
}

TurnView::Slot* TurnView::slot(int ind) {
    Slot* slots[kSlots] = {&m_item1, &m_item2, &m_item3, &m_item4, &m_item5, &m_item6};
    return ind >= 0 && ind < kSlots ? slots[ind] : nullptr;
}

void TurnView::showView() {
    gameObject().setActive(true);
    randRw();
    // The spin turns by relative angles, so it lands on the right slot only when the wheel starts
    // from zero.
    if (m_turn) m_turn->setLocalEulerAngles({0, 0, 0});
    setShown(m_spinBtn, m_spinFree);
    setShown(m_spinAdBtn, !m_spinFree);
    playEf();
}

void TurnView::randRw() {
    GameManager& game = GameManager::Instance();
    for (int i = 0; i < kSlots; ++i) {
        // Each slot begins as coins and is turned into a ball only below, so nothing of the
        // previous filling survives.
        m_itemtps[i] = 0;
        m_itemvals[i] = kSlotCoins[i];
        if (i >= 3) {
            // Each ball slot draws on its own: two of them may offer the same ball.
            const int ball = game.getRandSkin();
            // Zero means no ball is left to offer: slot 3 then keeps its 1000 coins, slot 4 its
            // 1200 and slot 5 its 1500.
            if (ball != 0) {
                m_itemtps[i] = 1;
                m_itemvals[i] = ball;
            }
        }
        Slot& s = *slot(i);
        const bool ball = m_itemtps[i] == 1;
        if (s.Img) {
            s.Img->gameObject().setActive(!ball);
            // Icon names count from 1, so slot 0 loads the one ending in 01. A picture that fails
            // to load leaves the former sprite in place.
            if (!ball)
                if (auto icon = picture("Texture/Ui/manu/qqtmicon_0" + std::to_string(i + 1))) s.Img->setSprite(icon);
        }
        if (s.BallImg) {
            s.BallImg->gameObject().setActive(ball);
            if (ball)
                if (auto pic = picture(ballPicture(m_itemvals[i]))) s.BallImg->setSprite(pic);
        }
        // A ball slot shows a quantity of one, because its value is a ball index and not an
        // amount.
        if (s.Txt) s.Txt->setText(ball ? std::string("1") : std::to_string(m_itemvals[i]));
    }
}

void TurnView::playEf() {
    ScreenLinks::call(m_PublicView, "PublicView", "playEf");
    if (m_ScaleView1) {
        // The screen can be shown again while it is still growing; without this two tweens would
        // drive the same scale.
        platform::tween::kill(m_ScaleView1->gameObject());
        m_ScaleView1->setLocalScale({0, 0, 0});
        platform::tween::scale(*m_ScaleView1, 1.0f, 0.2f);
    }
    m_slides[0].play(m_LeftBtn1, -200, 0.6f, platform::Ease::OutSine);
    m_slides[1].play(m_RightBtn1, 1000, 0.6f, platform::Ease::OutSine);
    m_slides[2].play(m_RightBtn2, 1000, 0.6f, platform::Ease::OutSine);
}

void TurnView::clickSpin() {
    // The free spin is offered once: a second press while the wheel turns spins nothing.
    if (!m_spinFree) return;
    // Cleared before the spin, because without a wheel startSpin reaches showView at once, and
    // that picks the button from this flag.
    m_spinFree = false;
    startSpin();
    AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", "转盘免费");
}

void TurnView::clickAdSpin() {
    m_spinFree = false;
    m_adFlow.Start(RewardedAdFlow::kKindA);
}

void TurnView::adReward() {
    MissionManager::Instance().addMissionVal(2, 1);
    // Kept at once, as every advert's reward is: the prize panel stores the rest when it opens.
    GameManager::Instance().OnPause();
    startSpin();
}

int TurnView::drawPrize() {
    // A random value of 0.625 gives roll 62, which falls in slot 2 and pays 800 coins.
    const int roll = static_cast<int>(platform::Random::shared().value() * 100.0f);
    const int s = slotForRoll(roll);
    // The two kind codes run opposite ways: a slot marks a ball with 1, while the prize panel
    // expects 0 for a ball and 1 for coins.
    if (m_itemtps[s] == 1) {
        m_rwTp = 0;
        m_rwInd = m_itemvals[s];
    } else {
        m_rwTp = 1;
        m_rwNum = m_itemvals[s];
    }
    return s;
}

void TurnView::startSpin() {
    // A spin still turning is finished first, so its prize is handed over before a new one is drawn.
    if (m_spin.isActive()) m_spin.kill(true);
    // Drawn after the old spin has ended, since that ending still reads the m_rw fields and
    // refills the slots this draw looks at.
    const int s = drawPrize();
    // With no wheel to turn, the prize is handed over immediately.
    if (!m_turn) {
        endSpin();
        return;
    }
    m_spin = platform::tween::sequence().setTarget(gameObject());
    // Five full turns gather speed, then five more, less the slot's angle, slow down. Slot 2 turns
    // 1800 + 1680 = 3480 degrees, which is nine turns and 240, so the wheel rests 120 degrees
    // short of a full turn. The half second after endEf lets its flashes play before the panel
    // covers them.
    m_spin.append(platform::tween::localRotateBy(*m_turn, {0, 0, 1800}, 2.5f).setEase(platform::Ease::InBack))
        .append(platform::tween::localRotateBy(*m_turn, {0, 0, 1800 - kSlotDegrees * static_cast<float>(s)}, 2.0f)
                    .setEase(platform::Ease::OutSine))
        .appendCallback([this] { endEf(); })
        .appendInterval(0.5f)
        .appendCallback([this] { endSpin(); });
}

void TurnView::endEf() {
    if (!m_endEf) return;
    platform::Ref<platform::GameObject> glow(m_endEf);
    auto flash = platform::tween::sequence().setTarget(*m_endEf);
    // Three flashes of 0.1 seconds on and 0.1 off: the last one goes dark after 0.5 seconds, just
    // as endSpin is due.
    for (int i = 0; i < 3; ++i) {
        flash.appendCallback([glow] { setShown(glow.get(), true); })
            .appendInterval(0.1f)
            .appendCallback([glow] { setShown(glow.get(), false); })
            .appendInterval(0.1f);
    }
}

void TurnView::endSpin() {
    GameManager& game = GameManager::Instance();
    if (!gameObject().activeInHierarchy()) {
        // The player left the wheel before it stopped: the prize is theirs all the same, taken at
        // once (coins once, a ball owned and selected) and kept, with nothing popping up elsewhere.
        platform::Log::info("TurnView: the wheel was left before it stopped; the prize is collected");
        if (m_rwTp == 0) game.addBallSkin(m_rwInd);
        else game.addCoins(m_rwNum);
        game.OnPause();
        return;
    }
    if (m_TipsView) {
        // The panel gets its own copy of the prize and pays it when the player takes it, so
        // nothing is added here.
        m_TipsView->m_tipTp = m_rwTp;
        m_TipsView->m_rwInd = m_rwInd;
        m_TipsView->m_rwNum = m_rwNum;
        m_TipsView->showView();
    } else {
        platform::Log::error("TurnView: no prize panel");
    }
    // Refills the slots and straightens the wheel behind the panel; this cannot change the prize
    // already copied.
    showView();
}

void TurnView::clickBack() {
    // A running spin is not stopped here: it ends on the hidden screen, where endSpin pays the
    // prize without a panel.
    gameObject().setActive(false);
    ScreenLinks::call(m_MainMenuView, "MainMenuView", "showView");
}

void TurnView::ShowAds(int type) { m_adFlow.ShowAds(type); }
void TurnView::ShowCurrentRewardAd(int adType) { m_adFlow.ShowCurrentRewardAd(adType); }
void TurnView::GetAdStatus(bool status, const std::string& type, int adType) {
    m_adFlow.GetAdStatus(status, type, adType);
}

const platform::MethodTable& TurnView::methods() const {
    // Built on the first call and shared by all instances; other screens and the scene reach these
    // operations by the names given here.
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("showView", &TurnView::showView),
                                  platform::method("clickSpin", &TurnView::clickSpin),
                                  platform::method("clickAdSpin", &TurnView::clickAdSpin),
                                  platform::method("clickBack", &TurnView::clickBack),
                                  platform::method("randRw", &TurnView::randRw),
                                  platform::method("startSpin", &TurnView::startSpin),
                                  platform::method("endEf", &TurnView::endEf),
                                  platform::method("endSpin", &TurnView::endSpin),
                                  platform::method("playEf", &TurnView::playEf),
                                  platform::method("drawPrize", &TurnView::drawPrize),
                                  platform::method("ShowAds", &TurnView::ShowAds),
                                  platform::method("ShowCurrentRewardAd", &TurnView::ShowCurrentRewardAd),
                                  platform::method("GetAdStatus", &TurnView::GetAdStatus),
                              });
    return table;
}
