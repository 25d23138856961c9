// Who draws flat 2D layers over the 3D view (the UI canvas, the advert placeholder): each layer
// appends to the frame's draw list in its order; the renderer asks once per drawn frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/DrawList2D.h"

namespace platform {

class Overlays2D {
public:
    using Id = std::uint64_t;
    using Layer = std::function<void(DrawList2D&)>;

    /// Lower `order` draws first (underneath).
    Id add(int order, Layer layer) {
        layers_.push_back({++seq_, order, std::move(layer)});
        std::stable_sort(layers_.begin(), layers_.end(),
                         [](const Entry& a, const Entry& b) { return a.order < b.order; });
        return seq_;
    }
    void remove(Id id) {
        std::erase_if(layers_, [id](const Entry& e) { return e.id == id; });
    }
    void build(DrawList2D& out) const {
        out.clear();
        for (const Entry& e : layers_) e.layer(out);
    }

private:
    struct Entry {
        Id id;
        int order;
        Layer layer;
    };
    std::vector<Entry> layers_;
    Id seq_ = 0;
};

}  // namespace platform
