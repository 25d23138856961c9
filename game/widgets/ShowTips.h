// A line of tips that changes every three seconds, from a list nothing fills yet.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class Text;
}

class ShowTips : public platform::Component {
public:
    platform::Text* m_showText = nullptr;
    std::vector<std::string> m_showInfos;

    void ChangeTips();

    void start() override;
    const platform::MethodTable& methods() const override;
};
