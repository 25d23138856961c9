/*
 * Gives the three paged lists the tables that tie method names to their paging methods. Each table
 * is a function-local static, built on the first call to methods, shared by the instances of that
 * class and based on Component's table. The entries hold no list state; the page, the limits and
 * the running tween stay in the PagedList part of each object.
 */
#include "game/widgets/ScrollViewListener.h"

#include "game/widgets/ScrollViewListener2.h"
#include "game/widgets/ScrollViewListener3.h"

// Apart from GetCurIndex, the entries are members inherited from PagedList and work by this list's
// page table. It has 28 pages, so SetCurIndex(30) goes to page 27, and SetMaxIndex(10) lets drags
// reach index 9.
const platform::MethodTable& ScrollViewListener::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("MoveToNext", &ScrollViewListener::MoveToNext),
                                                 platform::method("SetCurIndex", &ScrollViewListener::SetCurIndex),
                                                 platform::method("SetMaxIndex", &ScrollViewListener::SetMaxIndex),
                                                 platform::method("CheckCurIndex", &ScrollViewListener::CheckCurIndex),
                                                 platform::method("GetCurIndex", &ScrollViewListener::GetCurIndex),
                                                 platform::method("ResetPosition", &ScrollViewListener::ResetPosition),
                                                 platform::method("Toggle", &ScrollViewListener::Toggle),
                                             });
    return table;
}

// A separate table although the base class is the same, because GetCurIndex is declared in each
// list class. With 23 pages from 2200 in steps of 200, page 22 lies at 2200 - 4400 = -2200.
const platform::MethodTable& ScrollViewListener2::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("MoveToNext", &ScrollViewListener2::MoveToNext),
                                                 platform::method("SetCurIndex", &ScrollViewListener2::SetCurIndex),
                                                 platform::method("SetMaxIndex", &ScrollViewListener2::SetMaxIndex),
                                                 platform::method("CheckCurIndex", &ScrollViewListener2::CheckCurIndex),
                                                 platform::method("GetCurIndex", &ScrollViewListener2::GetCurIndex),
                                                 platform::method("ResetPosition", &ScrollViewListener2::ResetPosition),
                                                 platform::method("Toggle", &ScrollViewListener2::Toggle),
                                             });
    return table;
}

// There is no GetCurIndex entry, since this class does not declare that method. Its six pages
// start at 1485 in steps of 594, so page 5 lies at 1485 - 2970 = -1485.
const platform::MethodTable& ScrollViewListener3::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("MoveToNext", &ScrollViewListener3::MoveToNext),
                                                 platform::method("SetCurIndex", &ScrollViewListener3::SetCurIndex),
                                                 platform::method("SetMaxIndex", &ScrollViewListener3::SetMaxIndex),
                                                 platform::method("CheckCurIndex", &ScrollViewListener3::CheckCurIndex),
                                                 platform::method("ResetPosition", &ScrollViewListener3::ResetPosition),
                                                 platform::method("Toggle", &ScrollViewListener3::Toggle),
                                             });
    return table;
}
