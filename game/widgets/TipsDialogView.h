// Short notes that appear and go by themselves: "Prefab/MainGame/Tips" (a panel that shrinks as it
// fades) and "Prefab/MainGame/Tip1s" (a line that rises as it fades). Each waits 1.5 s, fades over
// 0.8 s and removes itself.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {
class GameObject;
class Text;
class Transform;
}  // namespace platform

class TipsDialogView : public platform::Component {
public:
    static constexpr const char* kTips = "Prefab/MainGame/Tips";
    static constexpr const char* kTip1s = "Prefab/MainGame/Tip1s";

    platform::Text* m_Content = nullptr;
    int m_ind = 0;  ///< 0 rises as it fades, else shrinks to half as it fades
    platform::GameObject* m_SureImg = nullptr;

    /// A panel tip with `text` under `parent` at local (200, -400). nullptr when it cannot be made.
    static TipsDialogView* showTips(const std::string& text, platform::Transform* parent);
    /// A rising line with `text` under `parent` at local (0, -400).
    static TipsDialogView* showTips1Ef(const std::string& text, platform::Transform* parent);
    static void showTipsEf() {}

    void start() override;
};
