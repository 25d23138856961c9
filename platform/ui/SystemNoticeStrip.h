// The strip that shows the player the engine's current notices (platform/core/SystemNotice.h):
// a band across the top of the screen, over everything (adverts included), that never takes the
// pointer. The UI service keeps it in step with the notices each frame; `dump screen` lists it as
// the view "SystemNotice".
#pragma once

#include <cstdint>

#include "platform/core/Object.h"

namespace platform {

class GameObject;
class Text;

class SystemNoticeStrip {
public:
    static constexpr int kSortOrder = 32000;
    static constexpr float kHeight = 44;

    /// Builds, updates or takes down the strip when the notices changed since the last call.
    void refresh();
    /// The strip shown now, if any.
    GameObject* shown() const { return root_.get(); }

private:
    Ref<GameObject> root_;
    Text* text_ = nullptr;
    std::uint64_t version_ = ~std::uint64_t{0};
    bool wanted_ = false;  ///< the notices seen at version_ were not empty
};

}  // namespace platform
