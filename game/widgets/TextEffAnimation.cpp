/*
 * Plays a label's short life as one tween sequence. startMove(), called by start() when
 * m_playOnStart is set, first hides the label, then places each tween at its own time on the
 * sequence, and a last callback destroys the object.
 */
#include "game/widgets/TextEffAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

void TextEffAnimation::start() {
    if (m_playOnStart) startMove();
}

void TextEffAnimation::startMove() {
    platform::Transform& t = transform();
    auto* text = gameObject().getComponent<platform::Text>();
    t.setLocalScale({0, 0, 0});
    if (text) {
        platform::Color c = text->color();
        c.a = 0;
        text->setColor(c);
    }
    // Read before any tween moves the label, so the second climb ends 100 above the start: from y
    // = 50 the label passes 70 at 0.2 s and stops at 150.
    const float y = t.localPosition().y;
    auto seq = platform::tween::sequence().setTarget(gameObject());
    if (text) seq.insert(0, platform::tween::fade(*text, 1, 0.2f));
    seq.insert(0, platform::tween::scale(t, 1.0f, 0.2f));
    seq.insert(0, platform::tween::localMoveY(t, 20, 0.2f).setRelative());
    seq.insert(0.2f, platform::tween::localMoveY(t, y + 100, 0.8f));
    if (text) seq.insert(0.8f, platform::tween::fade(*text, 0, 0.2f));
    // The label may be gone before the callback is due, so the callback holds a Ref and checks it.
    platform::Ref<platform::GameObject> self(&gameObject());
    seq.insertCallback(1.1f, [self] {
        if (auto* go = self.get()) {
            go->transform().setParent(nullptr);
            platform::destroy(go);
        }
    });
}

const platform::MethodTable& TextEffAnimation::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("startMove", &TextEffAnimation::startMove),
                                             });
    return table;
}
