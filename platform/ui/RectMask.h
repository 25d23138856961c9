// Clips an element's subtree to the element's rectangle (its upright bounds on the canvas): a
// paged row shows only the cards inside its window, and the pointer reaches none outside it.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class RectMask : public Component {};

}  // namespace platform
