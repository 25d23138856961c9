// The shop's character list: 23 pages, one character each.
#pragma once

#include <functional>

#include "game/widgets/PagedList.h"

class ScrollViewListener2 : public PagedList<MoveDirection> {
public:
    /// Told the new page whenever the list lands on one.
    static inline std::function<void(int)> OnPageChange;

    ScrollViewListener2() : PagedList({2200, 200, 23}) {}
    int GetCurIndex() const { return CurIndex; }
    const platform::MethodTable& methods() const override;

protected:
    const std::function<void(int)>& pageChange() const override { return OnPageChange; }
};
