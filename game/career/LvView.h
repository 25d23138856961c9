// The level card: the player's league rank, the step within it and the queue of league
// opponents, the beaten one sliding out to the front as the next takes the centre. It closes
// itself 2 s after opening.
#pragma once

#include <array>
#include <string>

#include "game/shell/ViewBase.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

class LvView : public ViewBase<LvView> {
public:
    static inline const std::array<std::string, 7> m_images{"shop_bg1", "shop_bg2", "shop_bg3", "shop_bg4",
                                                            "shop_bg5", "shop_bg6", "shop_bg7"};

    platform::Text* m_lvTxt1 = nullptr;           ///< rank line
    platform::Text* m_lvTxt2 = nullptr;           ///< step line
    platform::Text* m_nickNameTxt = nullptr;      ///< the next league opponent's name
    platform::Transform* m_urBg = nullptr;        ///< parent of the opponent cards
    platform::Image* m_bgView = nullptr;          ///< rank background picture
    platform::Ref<platform::GameObject> m_objl;   ///< the opponent just beaten
    platform::Ref<platform::GameObject> m_objn;   ///< the next opponent
    platform::Ref<platform::GameObject> m_objnn;  ///< the one after, absent on a rank's last step

    /// The card's resource path for a league-win counter value folded to 1..30.
    static std::string cardPath(int missInd);

    void showView();
    void addUrView();
    void startMove();
    void clickClose();

    const platform::MethodTable& methods() const override;

private:
    void setTexts();
};
