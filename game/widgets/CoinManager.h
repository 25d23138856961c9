// Two placeholders the scenes carry: a component and a manager with nothing to do.
#pragma once

#include "game/shell/Singleton.h"
#include "platform/core/Component.h"

class CoinManager : public platform::Component {};

class ControlManager : public Util::Singleton<ControlManager> {
private:
    friend class Util::Singleton<ControlManager>;
    ControlManager() = default;
};
