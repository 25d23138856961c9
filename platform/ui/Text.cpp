/*
 * Turns a string into glyph quads in stages: layoutText() breaks lines and places a pen per
 * codepoint, buildMesh() sets a quad at each pen, and draw() maps the quads to the canvas and
 * appends them by atlas page. Layout and mesh are cached separately. A new layout always marks the
 * mesh dirty, while a modifier can ask for a new mesh over the old layout. The mesh is built from
 * layout_ and drawnSize_, so layoutFor() has to run before buildMesh().
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace platform {

// Works in two passes, because alignment needs each line's final width. Empty text returns with no
// lines and zero size.
TextLayout layoutText(Font& font, std::u32string cps, Rect box, const TextLayoutOptions& o) {
    TextLayout out;
    out.codepoints = std::move(cps);
    const std::u32string& s = out.codepoints;
    const int n = static_cast<int>(s.size());
    out.pens.resize(s.size());
    if (n == 0) return out;

    // Pass 1: where the lines break.
    std::vector<int> starts{0};
    float x = 0;
    int lastSpace = -1;
    float afterLastSpace = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t cp = s[static_cast<std::size_t>(i)];
        if (cp == '\n') {
            starts.push_back(i + 1);
            x = 0;
            lastSpace = -1;
            continue;
        }
        const float adv = font.advance(cp, o.size);
        const int start = starts.back();
        // A space never starts a new line; it may hang over the edge. The i > start test keeps at
        // least one codepoint on each line broken here, so a glyph wider than the box cannot cause
        // endless empty lines.
        if (o.wrap && cp != ' ' && i > start && x + adv > box.width) {
            if (lastSpace >= start) {
                // Break after the last space; the word begun since then moves down.
                starts.push_back(lastSpace + 1);
                // x keeps only the part of the word already measured. With advances of 10 and a
                // width of 45, "aa bb" overflows at the second b: x is 40, afterLastSpace 30, so
                // the new line starts at 10 with the first b on it.
                x -= afterLastSpace;
            } else {
                // One word wider than the box: break inside it.
                starts.push_back(i);
                x = 0;
            }
            // The remembered space belongs to the line just closed and must not be used to break
            // the next one.
            lastSpace = -1;
        }
        x += adv;
        if (cp == ' ') {
            lastSpace = i;
            afterLastSpace = x;
        }
    }

    // Pass 2: pens and widths per line.
    const float lineH = font.lineHeight(o.size) * o.lineSpacing;
    const float ascent = font.ascent(o.size);
    const int lineCount = static_cast<int>(starts.size());
    out.height = static_cast<float>(lineCount) * lineH;
    // Relies on the order of TextAlign, three columns by three rows: MiddleRight is 5, giving
    // column 2 and row 1.
    const int col = static_cast<int>(o.align) % 3;
    const int row = static_cast<int>(o.align) / 3;
    // top is the upper edge of the whole block of lines, with y up. For a box from y -20 to 20 and
    // a block 30 high, the middle row gives 0 + 15 = 15 and the lower row -20 + 30 = 10.
    float top = box.y + box.height;
    if (row == 1) top = box.y + box.height * 0.5f + out.height * 0.5f;
    if (row == 2) top = box.y + out.height;

    for (int l = 0; l < lineCount; ++l) {
        TextLayout::Line line;
        line.first = starts[static_cast<std::size_t>(l)];
        // Lines meet without gaps: the space or line feed at a break stays in the line it ends, so
        // every codepoint gets a pen. A final line feed opens one more, empty line, which counts
        // towards the height.
        line.end = l + 1 < lineCount ? starts[static_cast<std::size_t>(l) + 1] : n;
        float pen = 0, visible = 0;
        for (int i = line.first; i < line.end; ++i) {
            const char32_t cp = s[static_cast<std::size_t>(i)];
            out.pens[static_cast<std::size_t>(i)].x = pen;
            pen += cp == '\n' ? 0 : font.advance(cp, o.size);
            if (cp != ' ' && cp != '\n') visible = pen;  // trailing spaces do not count
        }
        line.width = visible;
        out.width = std::max(out.width, visible);
        float left = box.x;
        if (col == 1) left = box.x + (box.width - visible) * 0.5f;
        if (col == 2) left = box.x + box.width - visible;
        const float baseline = top - ascent - static_cast<float>(l) * lineH;
        for (int i = line.first; i < line.end; ++i) {
            Vec2& p = out.pens[static_cast<std::size_t>(i)];
            p = {p.x + left, baseline};
        }
        out.lines.push_back(line);
    }
    return out;
}

Text::Text() : font_(Font::defaultFont()) { setRaycastTarget(false); }

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void Text::setFont(std::shared_ptr<Font> font) {
    // Null selects the default font.
    font_ = font ? std::move(font) : Font::defaultFont();
    changed();
}

void Text::setFontSize(float size) {
    size = std::max(size, 0.0f);
    if (size == options_.size) return;
    options_.size = size;
    changed();
}

void Text::setAlignment(TextAlign a) {
    if (a == options_.align) return;
    options_.align = a;
    changed();
}

void Text::setWrap(bool on) {
    if (on == options_.wrap) return;
    options_.wrap = on;
    changed();
}

void Text::setLineSpacing(float s) {
    if (s == options_.lineSpacing) return;
    options_.lineSpacing = s;
    changed();
}

// Marks nothing dirty: the effect is made in draw() by appending the same mesh again at an offset,
// so neither layout nor mesh depends on it.
void Text::setEffect(TextEffect effect, Color color, Vec2 distance) {
    effect_ = effect;
    effectColor_ = color;
    effectDistance_ = distance;
}

void Text::setBestFit(bool on, float minSize, float margin) {
    if (on == bestFit_ && minSize == minSize_ && margin == fitMargin_) return;
    bestFit_ = on;
    minSize_ = std::max(minSize, 1.0f);
    fitMargin_ = std::max(margin, 0.0f);
    changed();
}

// The box is in the element's own frame, so moving, turning or scaling the element keeps the
// cached layout; a new size or pivot changes the box and lays the text out again.
const TextLayout& Text::layoutFor(Rect box) {
    if (layoutDirty_ || !(box == layoutBox_)) {
        std::u32string codepoints = decodeUtf8(text_);
        TextLayoutOptions o = options_;
        layout_ = layoutText(*font_, codepoints, box, o);
        // The margin keeps a one-line label off its rim; wrapped text already breaks at the width.
        const float room = o.wrap ? box.width : std::max(box.width - 2 * fitMargin_, box.width * 0.5f);
        // The 0.01 keeps rounding from turning an exact fit into an overflow. The margins take at
        // most half the width: in a box 100 wide, 40 on each side leaves 50, not 20.
        auto overflows = [&] {
            return layout_.width > room + 0.01f || (o.wrap && layout_.height > box.height + 0.01f);
        };
        if (bestFit_ && box.width > 0 && overflows()) {
            // Whole sizes from the largest that could fit down to the minimum: the first that fits.
            float ratio = layout_.width > 0 ? room / layout_.width : 1;
            // Wrapped text shrinks in both line height and, roughly, number of lines, so its
            // height goes with the square of the size: a block four times too high needs about
            // half the size.
            if (o.wrap && layout_.height > 0) ratio = std::min(ratio, std::sqrt(box.height / layout_.height));
            // Starts one above the estimate to allow for rounding, but below the full size, which
            // is known to overflow. At size 40, a width of 200 and room for 150 give a ratio of
            // 0.75 and a first try at 31.
            float size = std::floor(std::min(o.size - 1, o.size * ratio + 1));
            for (; size > minSize_; size -= 1) {
                o.size = size;
                layout_ = layoutText(*font_, codepoints, box, o);
                if (!overflows()) break;
            }
            // Nothing above the minimum fitted, so the minimum is used even if the text still
            // overflows. A font size already below the minimum is kept, never enlarged.
            if (size <= minSize_) {
                o.size = std::min(minSize_, options_.size);
                layout_ = layoutText(*font_, codepoints, box, o);
            }
        }
        // Set together with layout_, since buildMesh() fetches the glyphs at this size to match
        // the pens.
        drawnSize_ = o.size;
        layoutBox_ = box;
        layoutDirty_ = false;
        meshDirty_ = true;
    }
    return layout_;
}

const TextLayout& Text::layout() { return layoutFor(placementOf(transform()).localRect()); }

float Text::preferredWidth() { return layout().width; }
float Text::preferredHeight() { return layout().height; }

const std::vector<Vertex2D>& Text::mesh() {
    layout();
    return buildMesh();
}

// Expects a current layout. meshPages_ holds one entry per quad, so quad i owns vertices 6i to 6i
// + 5, also for codepoints that show nothing.
const std::vector<Vertex2D>& Text::buildMesh() {
    if (!meshDirty_) return mesh_;
    mesh_.clear();
    meshPages_.clear();
    const std::size_t n = layout_.codepoints.size();
    mesh_.reserve(n * 6);
    meshPages_.reserve(n);
    const Color white = Color::white();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 pen = layout_.pens[i];
        const GlyphQuad q = font_->glyph(layout_.codepoints[i], drawnSize_);
        const float x0 = pen.x + q.x0, x1 = pen.x + q.x1, y0 = pen.y + q.y0, y1 = pen.y + q.y1;
        const Vertex2D v[6] = {
            {{x0, y0}, {q.u0, q.v1}, white}, {{x1, y0}, {q.u1, q.v1}, white}, {{x1, y1}, {q.u1, q.v0}, white},
            {{x0, y0}, {q.u0, q.v1}, white}, {{x1, y1}, {q.u1, q.v0}, white}, {{x0, y1}, {q.u0, q.v0}, white},
        };
        mesh_.insert(mesh_.end(), v, v + 6);
        meshPages_.push_back(q.page);
    }
    // TextMeshModifier is not itself a Component, hence the cast to ask whether it is enabled.
    // Each modifier works on the vertices the one before it left.
    for (auto* m : gameObject().getComponents<TextMeshModifier>())
        if (auto* c = dynamic_cast<Component*>(m); c && c->enabled()) m->modifyMesh(mesh_);
    // A modifier must not change how many quads there are; keep what matches the pages.
    mesh_.resize(meshPages_.size() * 6);
    meshDirty_ = false;
    return mesh_;
}

// Takes the placement it is handed instead of walking up the parents as layout() does. Invisible
// or empty text returns before any layout work.
void Text::draw(DrawList2D& out, const UiPlacement& where) {
    const Color c = drawColor();
    if (c.a <= 0 || text_.empty()) return;
    layoutFor(where.localRect());
    buildMesh();

    // The offset is added before the map to the canvas, so an effect scales and turns with the
    // element. Colours are multiplied, which keeps a tint that a modifier gave single vertices.
    auto pass = [&](Vec2 offset, Color colour) {
        const std::size_t quads = meshPages_.size();
        std::size_t i = 0;
        while (i < quads) {
            const std::shared_ptr<Texture>& page = meshPages_[i];
            // A quad without a page draws nothing and also ends the run before it.
            if (!page) {
                ++i;
                continue;
            }
            // A run of quads on the same atlas page becomes one append.
            scratch_.clear();
            while (i < quads && meshPages_[i] == page) {
                for (int k = 0; k < 6; ++k) {
                    Vertex2D v = mesh_[i * 6 + static_cast<std::size_t>(k)];
                    v.pos = where.toCanvas.apply(v.pos + offset);
                    v.color = {v.color.r * colour.r, v.color.g * colour.g, v.color.b * colour.b, v.color.a * colour.a};
                    scratch_.push_back(v);
                }
                ++i;
            }
            out.addTriangles(page, scratch_.data(), static_cast<int>(scratch_.size()), clip());
        }
    };

    Color fx = effectColor_;
    fx.a *= c.a;  // the outline fades with the text
    if (effect_ == TextEffect::Shadow) {
        pass(effectDistance_, fx);
    } else if (effect_ == TextEffect::Outline) {
        const Vec2 d = effectDistance_;
        pass({d.x, d.y}, fx);
        pass({-d.x, d.y}, fx);
        pass({d.x, -d.y}, fx);
        pass({-d.x, -d.y}, fx);
    }
    // The text goes in last, over its own shadow or outline.
    pass({0, 0}, c);
}

}  // namespace platform
