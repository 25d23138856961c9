// The root of a UI tree on the 1280 x 720 reference frame. Its descendants are drawn in hierarchy
// order (a parent under its children, earlier siblings under later ones); inactive objects are
// neither drawn nor hit. Several canvases stack by sort order. The renderer letterboxes the frame
// into the window, and pointer positions arrive already in reference pixels, so nothing here
// knows the window's size.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/gfx/DrawList2D.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Graphic;
class GameObject;

class Canvas : public Component {
public:
    /// Higher sorts above.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    struct Node {
        GameObject* object = nullptr;
        UiPlacement where;
        Rect clip;                             ///< masks above cut drawing and the pointer to this
        Graphic* raycaster = nullptr;          ///< the graphic that takes the pointer here, if any
        int firstGraphic = 0, endGraphic = 0;  ///< range in graphics()
    };
    /// Lays the tree out now: every visible node in drawing order.
    void refresh();
    /// The nodes of the last refresh.
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    /// The topmost visible object taking the pointer at a canvas point (as of the last refresh).
    GameObject* raycast(Vec2 p) const;
    /// Appends the last refresh's graphics in drawing order.
    void draw(DrawList2D& out) const;

    void onEnable() override;
    void onDisable() override;

private:
    /// `parent` is nullptr for the canvas itself.
    void visit(GameObject& object, const UiPlacement* parent, Rect clip);

    int sortOrder_ = 0;
    std::vector<Node> nodes_;
    std::vector<Graphic*> graphics_;
};

}  // namespace platform
