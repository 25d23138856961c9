/*
 * Each lateUpdate walks the objects below its component and writes the layer, the placement or the
 * sorting order again. Nothing is remembered between frames, so an object added later is picked up
 * by the next pass. A pass also meets its own earlier results, so the sorting rule has to settle.
 */
#include "game/widgets/LayerKeepers.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

int layerNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        int layer;
    };
    static constexpr Named kLayers[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
    };
    for (const Named& n : kLayers)
        if (n.name == name) return n.layer;
    return -1;
}

namespace {
void setLayerBelow(platform::GameObject& go, int layer) {
    go.setLayer(layer);
    for (platform::Transform* child : go.transform().children()) setLayerBelow(child->gameObject(), layer);
}

/// The order rule for one draw.
int sortedOrder(int current, int order) {
    if (order < 0) return order;
    // The lift stops once a draw has reached the order: with order 10, a draw at 3 goes to 13 and
    // stays there in later frames. Without the test it would climb by 10 every frame.
    return current < order ? current + order : current;
}
}  // namespace

void UpdateLayer::lateUpdate() {
    const int layer = layerNamed(m_layer);
    if (layer < 0) {
        platform::Log::once(platform::LogLevel::Warning, "UpdateLayer." + m_layer,
                            "UpdateLayer: no render layer named '" + m_layer + "'");
        return;
    }
    setLayerBelow(gameObject(), layer);
}

void UpdatePartical::lateUpdate() {
    for (auto* ps : gameObject().getComponentsInChildren<platform::ParticleSystem>(true)) {
        if (&ps->gameObject() == &gameObject()) continue;
        ps->transform().setLocalPosition({0, 0, -200});
        // These are local values, so nesting multiplies them: a system below another system is
        // scaled 5 * 5 = 25 times.
        ps->transform().setLocalScale({5, 5, 5});
    }
}

void ParticalDepth::lateUpdate() {
    for (auto* ps : gameObject().getComponentsInChildren<platform::ParticleSystem>(true)) {
        if (&ps->gameObject() == &gameObject()) continue;
        // The system draws its own particles, and whatever renders below it goes with them.
        ps->sortingOrder = sortedOrder(ps->sortingOrder, order);
        for (auto* r : ps->gameObject().getComponentsInChildren<platform::Renderable>(true))
            r->sortingOrder = sortedOrder(r->sortingOrder, order);
    }
}
