#include <vector>

#include "WidgetFixture.h"
#include "game/widgets/ScrollViewListener.h"
#include "game/widgets/ScrollViewListener2.h"
#include "game/widgets/ScrollViewListener3.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace {

namespace at = game::ui::anchor;

/// A list as a screen lays it out: a window taking the pointer in the middle of the screen, the
/// row inside it, one item per page.
class PagedListTest : public WidgetFixture {
protected:
    template <class List>
    List* build(int pages) {
        platform::BuildScope scope;
        auto* window = game::ui::image(*canvas_, "Window", {1, 1, 1, 0.1f}, at::kCenter, {}, {600, 300});
        platform::GameObject* row = game::ui::node(window->gameObject(), "Content", at::kCenter, {}, {0, 0});
        for (int k = 0; k < pages; ++k) game::ui::image(*row, "Item", {1, 1, 1, 1}, at::kCenter, {0, 0}, {100, 100});
        auto* list = window->gameObject().addComponent<List>();
        list->content = row->getComponent<platform::UiRect>();
        return list;
    }
    /// A drag along the screen's middle through the x positions given, one frame each.
    void drag(std::initializer_list<float> xs) {
        auto it = xs.begin();
        input().pointerDown(0, {*it, 360});
        frames(1);
        for (++it; it != xs.end(); ++it) {
            input().pointerMove({*it, 360});
            frames(1);
        }
        input().pointerUp(0, {*(xs.end() - 1), 360});
        frames(1);
    }
    void dragLeft() { drag({640, 600, 560}); }   // towards smaller x: the next page
    void dragRight() { drag({640, 680, 720}); }  // towards larger x: the page before
    template <class List>
    float contentX(List* list) {
        return list->content->transform().localPosition().x;
    }
};

TEST_F(PagedListTest, EachListStartsOnPageZeroOfItsOwnTable) {
    auto* balls = build<ScrollViewListener>(28);
    auto* roles = build<ScrollViewListener2>(23);
    auto* cups = build<ScrollViewListener3>(6);
    frames(1);
    struct Case {
        const PagedList<MoveDirection>* list;
        int pages, first, last;
    };
    for (const Case& c : {Case{balls, 28, 2430, 2430 - 180 * 27}, Case{roles, 23, 2200, 2200 - 200 * 22}}) {
        ASSERT_EQ(c.list->m_PageVector.size(), static_cast<std::size_t>(c.pages));
        EXPECT_EQ(c.list->m_PageVector.front(), c.first);
        EXPECT_EQ(c.list->m_PageVector.back(), c.last);
        EXPECT_EQ(c.list->MaxIndex, c.pages - 1);
    }
    EXPECT_EQ(cups->m_PageVector, (std::vector<int>{1485, 891, 297, -297, -891, -1485}));
    EXPECT_EQ(contentX(balls), 2430);
    EXPECT_EQ(contentX(cups), 1485);
}

TEST_F(PagedListTest, ADragInTheWindowTurnsOnePageAndTellsItWhenItLands) {
    auto* list = build<ScrollViewListener3>(6);
    std::vector<int> told;
    ScrollViewListener3::OnPageChange = [&](int page) { told.push_back(page); };
    frames(1);
    dragLeft();
    EXPECT_EQ(list->CurIndex, 1);
    EXPECT_FALSE(list->canMove);
    EXPECT_TRUE(told.empty());  // told when the turn lands, 0.3 s on
    seconds(0.35);
    EXPECT_TRUE(list->canMove);
    EXPECT_EQ(contentX(list), 891);
    EXPECT_EQ(told, (std::vector<int>{1}));
    dragRight();
    seconds(0.35);
    EXPECT_EQ(list->CurIndex, 0);
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
    ScrollViewListener3::OnPageChange = nullptr;
}

TEST_F(PagedListTest, TheEndsHoldAndNoDragSkipsAPage) {
    auto* list = build<ScrollViewListener3>(6);
    frames(1);
    dragRight();  // nothing before page 0
    seconds(0.35);
    EXPECT_EQ(list->CurIndex, 0);
    EXPECT_EQ(contentX(list), 1485);
    // Two drags in quick succession: the second begins while the first turn runs.
    dragLeft();
    dragLeft();
    seconds(0.35);
    EXPECT_EQ(list->CurIndex, 1);
    for (int i = 0; i < 8; ++i) {
        dragLeft();
        seconds(0.35);
    }
    EXPECT_EQ(list->CurIndex, 5);  // and no further
    EXPECT_EQ(contentX(list), -1485);
    // SetMaxIndex keeps forward drags below the last page.
    list->SetCurIndex(0);
    list->SetMaxIndex(2);
    for (int i = 0; i < 3; ++i) {
        dragLeft();
        seconds(0.35);
    }
    EXPECT_EQ(list->CurIndex, 1);
}

TEST_F(PagedListTest, AShortDragSnapsBackWithoutTellingAPage) {
    auto* list = build<ScrollViewListener>(28);
    int told = 0;
    ScrollViewListener::OnPageChange = [&](int) { ++told; };
    frames(1);
    // The drag begins 10 pixels out (the press becomes a drag there) and ends 4 further: short.
    drag({640, 630, 626});
    EXPECT_EQ(list->CurIndex, 0);
    EXPECT_EQ(list->maxDeltaX, 0);
    seconds(0.25);
    EXPECT_EQ(contentX(list), 2430);
    // One of 6 beyond the start of the drag turns the page.
    drag({640, 630, 624});
    seconds(0.35);
    EXPECT_EQ(list->CurIndex, 1);
    EXPECT_EQ(told, 1);
    ScrollViewListener::OnPageChange = nullptr;
}

TEST_F(PagedListTest, SetCurIndexClampsMovesOverHalfASecondAndTellsAtOnce) {
    auto* list = build<ScrollViewListener3>(6);
    std::vector<int> told;
    ScrollViewListener3::OnPageChange = [&](int page) { told.push_back(page); };
    frames(1);
    list->SetCurIndex(40);
    EXPECT_EQ(list->CurIndex, 5);
    EXPECT_EQ(told, (std::vector<int>{5}));
    seconds(0.25);
    EXPECT_GT(contentX(list), -1485);  // still on its way
    seconds(0.3);
    EXPECT_EQ(contentX(list), -1485);
    list->SetCurIndex(-3);
    EXPECT_EQ(list->CurIndex, 0);
    list->CurIndex = 9;
    list->CheckCurIndex();
    EXPECT_EQ(list->CurIndex, 5);
    list->ResetPosition();
    EXPECT_EQ(list->content->transform().localPosition(), list->originalPos);
    ScrollViewListener3::OnPageChange = nullptr;
}

TEST_F(PagedListTest, AJumpDuringATurnLeavesTheListFreeToTurnAgain) {
    auto* list = build<ScrollViewListener2>(23);
    frames(1);
    dragLeft();
    ASSERT_FALSE(list->canMove);
    list->SetCurIndex(4);  // replaces the turn under way
    EXPECT_TRUE(list->canMove);
    seconds(0.6);
    dragLeft();
    seconds(0.35);
    EXPECT_EQ(list->GetCurIndex(), 5);
    EXPECT_EQ(contentX(list), 2200 - 200 * 5);
}

}  // namespace
