// The back key (Escape, the phone's back button) as the screens read it: one press acts once.
//
// Several screens listen for it (the match opens its pause dialog, the dialog closes itself), and
// all of them read the same press in the same frame; whichever runs first takes the press and
// the others see none, so a press never opens and closes the dialog at once.
#pragma once

namespace BackKey {

/// True for the first caller in a frame in which the back key went down; false otherwise.
bool take();

}  // namespace BackKey
