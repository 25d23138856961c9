/*
 * Lights the current page's dot and closes the help; both actions are exposed by name.
 */
#include "game/widgets/HelpView.h"

#include "game/resources/ResourcesLoad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

void HelpView::onChangePage(int index) {
    auto on = ResourcesLoad::Load<platform::Sprite>(kPointOn);
    auto off = ResourcesLoad::Load<platform::Sprite>(kPointOff);
    // The index counts from 0, and one outside the row leaves every dot off. A null entry is
    // skipped but still holds its page's place.
    for (std::size_t i = 0; i < m_Point.size(); ++i)
        if (platform::Image* dot = m_Point[i]) dot->setSprite(static_cast<int>(i) == index ? on : off);
}

void HelpView::ClickBack() {
    platform::Transform* parent = transform().parent();
    // Destroying the parent takes this view and its siblings along; a view without a parent
    // removes just its own object.
    platform::destroy(parent ? &parent->gameObject() : &gameObject());
}

const platform::MethodTable& HelpView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("onChangePage", &HelpView::onChangePage),
                                                 platform::method("ClickBack", &HelpView::ClickBack),
                                             });
    return table;
}
