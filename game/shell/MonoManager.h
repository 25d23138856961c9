// A persistent host for routines that plain classes (the bundle loader) run across frames.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Engine {

class MonoManager : public platform::Component {
public:
    /// The host, made on first use on an object named "MonoManager" that survives scene loads.
    static MonoManager& Instance();

private:
    static inline platform::Ref<MonoManager> m_instance;
};

}  // namespace Engine
