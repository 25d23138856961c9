/*
 * Turns drags into one-page tweens of content along x. onBeginDrag fixes the direction, onEndDrag
 * judges the distance and calls MoveToNext or snaps back, and the tweens go through moveTo, which
 * keeps a single one running. CurIndex changes before the tween starts, so during a turn it
 * already names the target page.
 */
#include "game/widgets/PagedList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UiRect.h"

namespace {
constexpr float kTurnSeconds = 0.3f;  ///< a drag's page turn
constexpr float kSnapSeconds = 0.2f;  ///< back to the page after a short drag
constexpr float kJumpSeconds = 0.5f;  ///< SetCurIndex
}  // namespace

template <class Direction>
void PagedList<Direction>::awake() {
    CurIndex = 0;
    // Taken before start puts content on page 0, so ResetPosition returns to this place and not to
    // a page.
    if (content) originalPos = content->transform().localPosition();
}

template <class Direction>
void PagedList<Direction>::start() {
    m_PageVector.clear();
    for (int k = 0; k < table_.pages; ++k) m_PageVector.push_back(table_.firstX - table_.step * k);
    if (!content) return;
    platform::Transform& t = content->transform();
    const platform::Vec3 at = t.localPosition();
    t.setLocalPosition({pageX(0), at.y, at.z});
}

template <class Direction>
void PagedList<Direction>::onBeginDrag(const platform::PointerEvent& e) {
    m_Beginx = e.position.x;
    // Cast from numbers because the two direction enums name 1 and 2 differently.
    direction = e.delta.x > 0 ? static_cast<Direction>(2) : e.delta.x < 0 ? static_cast<Direction>(1) : Direction::None;
}

template <class Direction>
void PagedList<Direction>::onDrag(const platform::PointerEvent& e) {
    maxDeltaX = std::max(maxDeltaX, std::fabs(e.delta.x));
}

template <class Direction>
void PagedList<Direction>::onEndDrag(const platform::PointerEvent& e) {
    m_endx = e.position.x;
    if (std::fabs(m_Beginx - m_endx) > DragMinValue) {
        if (canMove) MoveToNext();
    } else if (!turning_) {
        // A page turn under way already ends on the page; only a resting row snaps back.
        moveTo(CurIndex, kSnapSeconds, false);
    }
    maxDeltaX = 0;
}

template <class Direction>
void PagedList<Direction>::MoveToNext() {
    int next = CurIndex;
    if (direction == static_cast<Direction>(2) && CurIndex > 0) next = CurIndex - 1;
    else if (direction == static_cast<Direction>(1) && CurIndex < MaxIndex) next = CurIndex + 1;
    else return;
    // MaxIndex may exceed the table: with 28 pages and SetMaxIndex(40), page 27 would step to 28
    // and is held at 27.
    CurIndex = std::clamp(next, 0, lastPage());
    // Locked before moveTo, which unlocks at once when there is no content; the other order would
    // leave the list locked.
    canMove = false;
    moveTo(CurIndex, kTurnSeconds, true);
}

template <class Direction>
void PagedList<Direction>::SetCurIndex(int index) {
    // Clamped to the table and not to MaxIndex, so a jump can open a page that drags cannot reach.
    CurIndex = std::clamp(index, 0, lastPage());
    moveTo(CurIndex, kJumpSeconds, false);
    tellPage(CurIndex);
}

template <class Direction>
void PagedList<Direction>::CheckCurIndex() {
    CurIndex = std::clamp(CurIndex, 0, lastPage());
}

template <class Direction>
void PagedList<Direction>::ResetPosition() {
    if (content) content->transform().setLocalPosition(originalPos);
}

template <class Direction>
void PagedList<Direction>::tellPage(int page) const {
    if (const auto& tell = pageChange()) tell(page);
}

template <class Direction>
void PagedList<Direction>::moveTo(int page, float seconds, bool turn) {
    // One move at a time: a jump replaces a turn under way, and the list is free again.
    move_.kill();
    if (turning_) canMove = true;
    turning_ = turn;
    if (!content) {
        if (turn) {
            turning_ = false;
            canMove = true;
            tellPage(CurIndex);
        }
        return;
    }
    move_ = platform::tween::localMoveX(content->transform(), pageX(page), seconds);
    if (!turn) return;
    platform::Ref<platform::Component> self(this);
    move_.onComplete([this, self] {
        // The reference is checked first because the tween may complete after the component is
        // gone.
        if (!self.get()) return;
        turning_ = false;
        tellPage(CurIndex);
        canMove = true;
    });
}

// The bodies are in this file and the header declares these two extern, so another direction type
// needs its own line here.
template class PagedList<MoveDirection>;
template class PagedList<MoveDirection3>;
