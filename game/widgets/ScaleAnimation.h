// A gentle breathing: the object grows to 1.1 and back to 1 every two seconds, for ever.
#pragma once

#include "platform/core/Component.h"

class ScaleAnimation : public platform::Component {
public:
    void start() override;
};
