/*
 * Loads an effect prefab, places it in the world and, for a positive life, schedules its removal
 * with a tween sequence. The caller gets a plain pointer that it should not keep beyond that life.
 */
#include "game/match/MatchEffects.h"

#include "game/match/MainGameView.h"
#include "game/resources/ResourcesLoad.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

platform::GameObject* spawnMatchEffect(const char* path, platform::Vec3 at, float life) {
    MainGameView* view = MainGameView::get();
    auto prefab = ResourcesLoad::Load<platform::Prefab>(path);
    if (!prefab) return nullptr;  // the loader has logged the missing path
    platform::GameObject* eff = prefab->instantiate(view ? view->m_effBg : nullptr);
    if (!eff) return nullptr;
    // Set after parenting and in world space, so the container's own position does not shift the
    // effect.
    eff->transform().setPosition(at);
    eff->transform().setLocalScale({1, 1, 1});
    if (life > 0) {
        // The callback holds a Ref, not the raw pointer, because the effect may be cleared before
        // its time is up. get() is then null and nothing is removed twice.
        platform::Ref<platform::GameObject> ref(eff);
        platform::tween::sequence().setTarget(*eff).appendInterval(life).appendCallback([ref] {
            if (auto* e = ref.get()) {
                e->transform().setParent(nullptr);
                platform::destroy(e);
            }
        });
    }
    return eff;
}
