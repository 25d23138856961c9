/*
 * Empties the tip list at start and calls ChangeTips every 3 s, the first time after 3 s; without
 * a text or any tips that call changes nothing.
 */
#include "game/widgets/ShowTips.h"

#include "platform/ui/Text.h"

void ShowTips::start() {
    m_showInfos.clear();
    invokeRepeating(&ShowTips::ChangeTips, 3, 3);
}

void ShowTips::ChangeTips() {
    if (m_showText && !m_showInfos.empty()) m_showText->setText("tips");
}

const platform::MethodTable& ShowTips::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("ChangeTips", &ShowTips::ChangeTips),
                                             });
    return table;
}
