// A plain dialog with one text; other screens fill it in and show it.
#pragma once

#include "game/shell/ViewBase.h"

namespace platform {
class Text;
}

class RewardDialogView : public ViewBase<RewardDialogView> {
public:
    platform::Text* m_Content = nullptr;
};
