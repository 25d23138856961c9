// The cup screens cover the whole court with their own backdrop, so the court need not be drawn
// under them: while any covering screen is shown the main camera rests, and the frame's clear is
// the screen's backdrop. That keeps a finger dragging the cup list at the display's rate on a
// software rasteriser, where a court under an opaque screen would cost more than the screen.
#pragma once

namespace platform {
class Component;
}

namespace CourtCover {

/// `screen` now covers the court (or no longer does). The camera rests while any screen covers
/// it and takes up again when the last one goes; a screen destroyed while covering counts as gone.
void set(platform::Component& screen, bool covering);

/// Whether some screen covers the court now.
bool covered();

}  // namespace CourtCover
