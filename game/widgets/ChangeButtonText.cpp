/*
 * Steps a button's label through the names, with ValuetoGet holding the next index between
 * presses.
 */
#include "game/widgets/ChangeButtonText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

void ChangeButtonText::start() {
    if (!AnimationNames.empty()) AnimationSelected = AnimationNames.front();
}

void ChangeButtonText::ChangeText() {
    if (AnimationNames.empty()) return;
    // The index is a public field and the list can shrink, so an out-of-range value restarts at
    // the first name.
    if (ValuetoGet < 0 || ValuetoGet >= static_cast<int>(AnimationNames.size())) ValuetoGet = 0;
    if (auto* label = gameObject().getComponentInChildren<platform::Text>())
        label->setText(AnimationNames[static_cast<std::size_t>(ValuetoGet)]);
    // With three names the index runs 0, 1, 2, 0. It advances even when no child text was found.
    ValuetoGet = ValuetoGet + 1 < static_cast<int>(AnimationNames.size()) ? ValuetoGet + 1 : 0;
}

const platform::MethodTable& ChangeButtonText::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("ChangeText", &ChangeButtonText::ChangeText),
                                             });
    return table;
}
