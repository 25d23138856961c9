/*
 * Shows the trophy picture and rank name for the current profile and, on closing, may lead on to
 * the rating prompt. Both start and showView go through reflushCup, which reads the rank afresh
 * from GameManager, so the view keeps no rank of its own.
 */
#include "game/career/CupView.h"

#include <array>

#include "game/career/MainMenuView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

const char* CupView::trophyPath(int leagueLv) {
    static constexpr std::array<const char*, 6> kTrophies{"Texture/Ui/manu/lron_01", "Texture/Ui/manu/copper",
                                                          "Texture/Ui/manu/silver",  "Texture/Ui/manu/gold",
                                                          "Texture/Ui/manu/super",   "Texture/Ui/manu/legend"};
    // Ranks are clamped to the table: -1 and 0 give the first picture, 5 and 8 the last, and 3
    // gives entry 3, gold.
    if (leagueLv <= 0) return kTrophies[0];
    if (leagueLv >= 5) return kTrophies[5];
    return kTrophies[static_cast<std::size_t>(leagueLv)];
}

void CupView::start() { reflushCup(); }

void CupView::showView() {
    gameObject().setActive(true);
    reflushCup();
}

void CupView::reflushCup() {
    // Without a picture to fill, the method ends here and the rank text is not refreshed either.
    if (!m_leagueImg) return;
    const UserInfo* user = GameManager::Instance().m_UserInfo;
    // No profile counts as rank 0. A failed load leaves the previous picture in place.
    if (auto sprite = ResourcesLoad::Load<platform::Sprite>(trophyPath(user ? user->m_leagueLv : 0)))
        m_leagueImg->setSprite(std::move(sprite));
    // One trophy serves every rank from A up: the plate says which (the name the ladder uses
    // everywhere else).
    if (m_rankTxt) m_rankTxt->setText(GameManager::Instance().getLeagueStr());
}

void CupView::clickClose() {
    gameObject().setActive(false);
    const UserInfo* user = GameManager::Instance().m_UserInfo;
    // Only a counter of exactly 3 leads on to the menu's prompt; with a missing profile or another
    // value the view just closes.
    if (!user || user->m_missInd != 3) return;
    if (MainMenuView* menu = MainMenuView::get()) {
        menu->showSkip();
        return;
    }
    platform::Log::once(platform::LogLevel::Info, "CupView.noSkip", "CupView: no rating prompt yet");
}

const platform::MethodTable& CupView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("showView", &CupView::showView),
                                                 platform::method("reflushCup", &CupView::reflushCup),
                                                 platform::method("clickClose", &CupView::clickClose),
                                             });
    return table;
}
