// What an element hears from the pointer. The canvas finds the topmost visible element that takes
// the pointer (a Graphic with raycastTarget) and hands each event to the nearest component, on that
// element or above it, that implements the matching receiver: a button inside a paged row gets the
// click, the row gets the drag.
//
// A press that moves less than the drag threshold before its release is a click; once it moves
// further and something receives drags, it is a drag and no click follows.
#pragma once

#include "platform/core/Math.h"

namespace platform {

class GameObject;

struct PointerEvent {
    int pointerId = 0;              ///< -1 for the mouse (pointer button 0), else the touch id
    Vec2 position;                  ///< reference pixels, y up
    Vec2 delta;                     ///< movement since the last event of this press
    Vec2 pressPosition;             ///< where the press began
    GameObject* pressed = nullptr;  ///< the element hit at the press (may be gone by now)
    bool dragging = false;
};

struct PointerDownReceiver {
    virtual ~PointerDownReceiver() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
};

struct PointerUpReceiver {
    virtual ~PointerUpReceiver() = default;
    /// Sent to the receiver that got the down, wherever the pointer is released.
    virtual void onPointerUp(const PointerEvent& e) = 0;
};

struct PointerClickReceiver {
    virtual ~PointerClickReceiver() = default;
    /// Released over the receiver that got the press, without having become a drag.
    virtual void onPointerClick(const PointerEvent& e) = 0;
};

struct DragReceiver {
    virtual ~DragReceiver() = default;
    virtual void onBeginDrag(const PointerEvent& e) = 0;
    virtual void onDrag(const PointerEvent& e) = 0;
    virtual void onEndDrag(const PointerEvent& e) = 0;
};

}  // namespace platform
