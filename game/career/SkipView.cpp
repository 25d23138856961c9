/*
 * Shows and hides the prompt by switching its own object on and off, and hands the store address
 * to the device when the player agrees.
 */
#include "game/career/SkipView.h"

#include "game/services/StorePage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"

void SkipView::showView() {
    if (m_obj) {
        // Shrunk before the object becomes active, so the card is not seen at full size ahead of
        // its pop. OutBack carries the scale slightly past 1.0 before it settles.
        m_obj->setLocalScale({0.01f, 0.01f, 0.01f});
        platform::tween::scale(*m_obj, 1.0f, 0.3f).setEase(platform::Ease::OutBack);
    }
    gameObject().setActive(true);
}

void SkipView::clickClose() { gameObject().setActive(false); }

void SkipView::clickSkip() {
    gameObject().setActive(false);
    platform::Device::openUrl(StorePage::url());
}

const platform::MethodTable& SkipView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("showView", &SkipView::showView),
                                                 platform::method("clickClose", &SkipView::clickClose),
                                                 platform::method("clickSkip", &SkipView::clickSkip),
                                             });
    return table;
}
