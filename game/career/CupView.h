// The trophy view the rank-up opens: the picture of the player's league rank.
#pragma once

#include <string>

#include "game/shell/ViewBase.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

class CupView : public ViewBase<CupView> {
public:
    platform::Image* m_leagueImg = nullptr;
    platform::Text* m_rankTxt = nullptr;  ///< the rank's name, on the trophy's plate

    /// The trophy picture of a league rank; the menu's rank trophy uses the same table.
    static const char* trophyPath(int leagueLv);

    void showView();
    void reflushCup();
    void clickClose();

    void start() override;
    const platform::MethodTable& methods() const override;
};
