// The shop's ball list: 28 pages, one ball each.
#pragma once

#include <functional>

#include "game/widgets/PagedList.h"

class ScrollViewListener : public PagedList<MoveDirection> {
public:
    /// Told the new page whenever the list lands on one.
    static inline std::function<void(int)> OnPageChange;

    ScrollViewListener() : PagedList({2430, 180, 28}) {}
    int GetCurIndex() const { return CurIndex; }
    const platform::MethodTable& methods() const override;

protected:
    const std::function<void(int)>& pageChange() const override { return OnPageChange; }
};
