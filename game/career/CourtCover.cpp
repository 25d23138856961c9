/*
 * Keeps a per-engine list of covering screens, switches the main camera off while set finds the
 * list filled and back on when set finds it empty. Both functions drop destroyed screens first,
 * but only set touches the camera.
 */
#include "game/career/CourtCover.h"

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace {

/// Per engine: the screens covering the court and the camera resting for them.
struct Covers {
    std::vector<platform::Ref<platform::Component>> screens;
    platform::Ref<platform::Camera> rested;

    void prune() {
        std::erase_if(screens, [](const platform::Ref<platform::Component>& s) { return !s.get(); });
    }
};

}  // namespace

namespace CourtCover {

void set(platform::Component& screen, bool covering) {
    Covers& c = platform::Engine::current().service<Covers>();
    c.prune();
    // Removing the screen before adding it keeps one entry per screen, however often it reports
    // itself.
    std::erase_if(c.screens, [&](const platform::Ref<platform::Component>& s) { return s.get() == &screen; });
    if (covering) c.screens.emplace_back(&screen);
    if (!c.screens.empty()) {
        // While rested is live no other camera is looked up, so the one switched on later is the
        // one switched off here.
        if (!c.rested.get())
            if (platform::Camera* cam = platform::Camera::main()) {
                cam->setEnabled(false);
                c.rested = cam;
            }
        return;
    }
    if (platform::Camera* cam = c.rested.get()) cam->setEnabled(true);
    c.rested = nullptr;
}

bool covered() {
    Covers& c = platform::Engine::current().service<Covers>();
    c.prune();
    return !c.screens.empty();
}

}  // namespace CourtCover
