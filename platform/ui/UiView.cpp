/*
 * Resolves the name on each call, so setting an empty one brings back the object's.
 */
#include "platform/ui/UiView.h"

#include "platform/core/GameObject.h"

namespace platform {

std::string UiView::viewName() const { return name_.empty() ? gameObject().name() : name_; }

}  // namespace platform
