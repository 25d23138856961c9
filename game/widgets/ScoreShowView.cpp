/*
 * Plays one rise and fade, then detaches and destroys its own object.
 */
#include "game/widgets/ScoreShowView.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

void ScoreShowView::start() {
    auto seq = platform::tween::sequence().setTarget(gameObject());
    seq.insert(0.2f, platform::tween::localMoveY(transform(), 50, 1).setRelative());
    if (m_Txt) seq.insert(0.2f, platform::tween::fade(*m_Txt, 0, 1));
    platform::Ref<platform::GameObject> self(&gameObject());
    // Appended behind the inserted tweens, so it runs at 0.2 + 1 = 1.2 s; the reference covers an
    // object destroyed before then.
    seq.appendCallback([self] {
        if (auto* go = self.get()) {
            go->transform().setParent(nullptr);
            platform::destroy(go);
        }
    });
}
