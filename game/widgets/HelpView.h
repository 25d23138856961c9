// A help page with a row of page dots: the dot of the page shown is lit. Its back button removes
// the whole help (the view's parent).
#pragma once

#include <vector>

#include "game/shell/ViewBase.h"

namespace platform {
class Image;
}

class HelpView : public ViewBase<HelpView> {
public:
    static constexpr const char* kPointOn = "Texture/UI/Help/point_2";
    static constexpr const char* kPointOff = "Texture/UI/Help/point_1";

    std::vector<platform::Image*> m_Point;  ///< the page dots, in page order

    void onChangePage(int index);
    void ClickBack();

    const platform::MethodTable& methods() const override;
};
