// Components that keep what is below them drawn the way the scene wants, every frame: on a render
// layer (UpdateLayer), particles placed before a picture (UpdatePartical), and effects sorted over
// their neighbours (ParticalDepth).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
class Camera;
}

/// The render layer of a layer name: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
/// "Water" 4, "UI" 5; -1 for a name the game does not have.
int layerNamed(std::string_view name);

class UpdateLayer : public platform::Component {
public:
    platform::Camera* m_mainCamera = nullptr;  ///< kept for the scene; the layer does not read it
    std::string m_layer = "Default";

    void lateUpdate() override;
};

class UpdatePartical : public platform::Component {
public:
    bool m_isRelush = false;  ///< kept for the scene; the placement does not read it

    void lateUpdate() override;
};

class ParticalDepth : public platform::Component {
public:
    /// Negative: the effects' draws take this order. Otherwise it is added to every draw whose
    /// order is below it, lifting the effects over what sits at lower orders.
    int order = 0;

    void lateUpdate() override;
};
