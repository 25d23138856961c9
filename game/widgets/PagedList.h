// The paged swipe list the shop and the cup entry share: a row of items (`content`) that a drag
// in its window turns by one page, snapping to a table of content positions.
//
// A drag is measured from where the pointer was when the drag began to where it was released:
// longer than `DragMinValue` turns one page in the direction the drag started in (towards
// smaller x brings the next page in), shorter snaps the row back. A drag that begins while a
// page is still turning turns nothing, so no drag ever skips a page. The three lists differ only
// in their page table (ScrollViewListener, ScrollViewListener2, ScrollViewListener3).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class UiRect;
}

/// The direction of a drag in the two shop lists: 1 towards smaller x, 2 towards larger x.
enum class MoveDirection { None = 0, Left = 1, Right = 2 };
/// The same for the cup list (named for a vertical list, it moves along x all the same).
enum class MoveDirection3 { None = 0, Top = 1, Buttom = 2 };

/// One list's page table: page k puts `content` at local x = firstX - step * k.
struct PageTable {
    int firstX;
    int step;
    int pages;
};

template <class Direction>
class PagedList : public platform::Component, public platform::DragReceiver {
public:
    float SingleItemWidth = 0;              ///< width of one item (not used by the paging)
    platform::UiRect* content = nullptr;    ///< the row of items that is moved
    float DragMinValue = 5;                 ///< smallest drag, in reference pixels, that turns the page
    Direction direction = Direction::None;  ///< of the current drag
    int CurIndex = 0;                       ///< the page shown (or being turned to)
    int MaxIndex = 0;                       ///< the highest page a forward drag may reach
    bool canMove = true;                    ///< false while a page turn runs
    platform::Vec3 originalPos;             ///< where `content` stood at creation
    float maxDeltaX = 0;                    ///< the largest movement of one drag event, this drag
    std::vector<int> m_PageVector;          ///< local x of `content` for each page
    float m_Beginx = 0, m_endx = 0;         ///< pointer x at the drag's start and end

    /// Turns one page in `direction` (towards larger x goes back a page).
    void MoveToNext();
    /// Goes to `index` (clamped to the pages) over 0.5 s and tells the page at once.
    void SetCurIndex(int index);
    /// `max` pages may be reached by dragging.
    void SetMaxIndex(int max) { MaxIndex = max - 1; }
    void CheckCurIndex();
    void ResetPosition();
    void Toggle(int type) {}

    int lastPage() const { return table_.pages - 1; }
    /// Local x of `content` for page `k` by the table.
    float pageX(int k) const { return static_cast<float>(table_.firstX - table_.step * k); }

    void awake() override;
    void start() override;
    void onBeginDrag(const platform::PointerEvent& e) override;
    void onDrag(const platform::PointerEvent& e) override;
    void onEndDrag(const platform::PointerEvent& e) override;

protected:
    explicit PagedList(PageTable table) : MaxIndex(table.pages - 1), table_(table) {}
    /// The class's page-change callback (one per class).
    virtual const std::function<void(int)>& pageChange() const = 0;

private:
    void tellPage(int page) const;
    /// Moves `content` to page `page`'s x over `seconds`; `turn` marks a drag's page turn, which
    /// frees the list and tells the page when it lands.
    void moveTo(int page, float seconds, bool turn);

    PageTable table_;
    platform::Tween move_;  ///< the move of `content` under way
    bool turning_ = false;  ///< `move_` is a page turn
};

extern template class PagedList<MoveDirection>;
extern template class PagedList<MoveDirection3>;
