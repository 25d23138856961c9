/*
 * Calls another screen's operation by name: a missing screen or operation is logged once and
 * skipped, while an operation that is there but fails is logged as an error each time.
 */
#include "game/economy/ScreenLinks.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace ScreenLinks {

bool call(platform::Component* screen, const char* cls, const char* op) {
    if (screen && screen->methods().find(op)) {
        const platform::CallResult r = screen->call(op);
        if (!r.ok) platform::Log::error(platform::strCat(cls, ".", op, ": ", r.error));
        return r.ok;
    }
    platform::Log::once(platform::LogLevel::Info, platform::strCat("economy.", cls, ".", op),
                        platform::strCat(cls, ".", op, " is not there; skipped"));
    return false;
}

}  // namespace ScreenLinks
