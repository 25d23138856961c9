// How the economy's screens reach the screens of the career beside them (the menu, the top bar):
// by operation name, through component fields the scene wires, since neither side includes the
// other.
#pragma once

namespace platform {
class Component;
}

namespace ScreenLinks {

/// Calls `op` (no arguments) on `screen`. Without the screen, or when it has no such operation,
/// logged once per `cls`.`op` and skipped: the caller carries on.
bool call(platform::Component* screen, const char* cls, const char* op);

}  // namespace ScreenLinks
