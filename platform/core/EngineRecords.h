// The engine's own records of the timers, routines and hooks it runs. Only the engine and the
// component (which schedules timers and routines) read them; everyone else goes through Engine
// and Component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform::detail {

struct Timer {
    Ref<Component> owner;
    Component* ownerRaw;
    std::string method;
    double due;
    double rate;  // <= 0: once
    std::uint64_t seq;
    bool cancelled = false;
};

struct RoutineSlot {
    Ref<Component> host;
    Component* hostRaw;
    RoutineId id;
    Routine fn;
    RoutineStep::Kind waitKind = RoutineStep::Kind::NextFrame;
    double resumeAt = 0;
    int lastRunFrame = 0;  // a routine resumes at most once per frame
    bool stopped = false;
};

struct Hook {
    Engine::HookId id;
    int order;
    std::function<void()> fn;
    bool removed = false;
};

/// One phase's hooks, lowest order first (ties in the order added). Hooks added while the phase
/// runs wait in `added` until it is over; removed ones are only marked until then, so a hook may
/// remove itself or others while it runs.
struct PhaseHooks {
    std::vector<std::unique_ptr<Hook>> list;
    std::vector<std::unique_ptr<Hook>> added;
    int running = 0;
    bool dirty = false;  // some hook is marked removed
};

struct EngineRecords {
    std::vector<Timer> timers;
    std::uint64_t timerSeq = 0;
    std::vector<RoutineSlot> routines;
    RoutineId routineSeq = 0;
    PhaseHooks phases[kPhaseCount];
    Engine::HookId hookSeq = 0;
};

}  // namespace platform::detail
