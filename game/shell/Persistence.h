// The small components that carry objects from the loading scene into "MainGame".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// Keeps its object across scene loads and asks for 60 frames per second.
class DontDestroyOnSwitch : public platform::Component {
public:
    void awake() override;
};

/// Marks the start-up object; it has no behaviour of its own.
class AppInit : public platform::Component {};

/// The one persistent holder of process-wide flags; a later copy removes itself.
class Global : public platform::Component {
public:
    static inline platform::Ref<Global> Instacne;
    /// Whether the daily-reward popup may open.
    static inline bool canShowSign = false;

    void awake() override;
};
