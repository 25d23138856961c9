#include "game/shell/BackKey.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {
// Per engine, so a press taken by an earlier engine's frame never hides one in a new run.
struct TakenPress {
    int frame = -1;
};
}  // namespace

bool BackKey::take() {
    if (!platform::Input::get().getActionDown(platform::Action::Back)) return false;
    TakenPress& taken = platform::Engine::current().service<TakenPress>();
    const int frame = platform::Time::frameCount();
    if (taken.frame == frame) return false;
    taken.frame = frame;
    return true;
}
