/*
 * Runs the splash: start() arms the timed scene switch, fills the bar over the same hold, then
 * calls the hook.
 */
#include "game/shell/LoadView.h"

#include "game/shell/SceneManager.h"
#include "platform/ui/UiTweens.h"

void LoadView::start() {
    invoke(&LoadView::loadSc, kHoldSeconds);
    if (auto* bar = m_progress.get()) {
        bar->setValue(0);
        platform::tween::value(*bar, 1, kHoldSeconds);
    }
    // Calling an empty std::function throws, so this test is what makes the hook optional.
    if (m_onStart) m_onStart();
}

void LoadView::loadSc() { SceneManager::Instance().LoadSceneAsync("MainGame"); }

const platform::MethodTable& LoadView::methods() const {
    static const platform::MethodTable table(Component::methods(), {
                                                                       platform::method("loadSc", &LoadView::loadSc),
                                                                   });
    return table;
}
