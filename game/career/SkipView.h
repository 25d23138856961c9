// The rating prompt: a small panel of the menu that asks the player to rate the game, shown after
// the third league win. "Rate" opens the game's store page (the setting "storeUrl") in the browser.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {
class Transform;
}

class SkipView : public platform::Component {
public:
    platform::Transform* m_obj = nullptr;  ///< the card that pops in

    void showView();
    void clickClose();
    void clickSkip();
    const platform::MethodTable& methods() const override;
};
