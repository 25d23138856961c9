// The cup entry's list: six pages, one cup card each.
#pragma once

#include <functional>

#include "game/widgets/PagedList.h"

class ScrollViewListener3 : public PagedList<MoveDirection3> {
public:
    using MoveDirection = MoveDirection3;
    /// Told the new page whenever the list lands on one.
    static inline std::function<void(int)> OnPageChange;

    ScrollViewListener3() : PagedList({1485, 594, 6}) {}
    const platform::MethodTable& methods() const override;

protected:
    const std::function<void(int)>& pageChange() const override { return OnPageChange; }
};
