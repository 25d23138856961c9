// Labels made on the fly: "Prefab/Ui/ShowText" under a parent, at a point of the screen.
#pragma once

#include <string>

#include "game/shell/Singleton.h"
#include "platform/core/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class UiUtil : public Util::Singleton<UiUtil> {
public:
    static constexpr const char* kShowText = "Prefab/Ui/ShowText";

    /// A white label with `text` at the canvas point `position` (reference pixels), scale 1; the
    /// label rises and fades by itself. nullptr (logged by the loader) when the resource is missing.
    platform::GameObject* ShowText(platform::Transform* parent, platform::Vec2 position, const std::string& text,
                                   float size);
    /// The same in `colour`.
    platform::GameObject* ShowText(platform::Transform* parent, platform::Vec2 position, const std::string& text,
                                   platform::Color colour, float size);

private:
    friend class Util::Singleton<UiUtil>;
    UiUtil() = default;
};
