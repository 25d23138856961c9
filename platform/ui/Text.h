// Text on the canvas: UTF-8 in a font and size, aligned in the element's rectangle, wrapped at
// its width when asked, with an outline or a drop shadow to stay readable over the court.
//
// The mesh is six vertices (two triangles) per codepoint of the text, line feeds and spaces
// included (as empty quads), in the element's own frame; components implementing
// TextMeshModifier on the same object may move those vertices each time the mesh is rebuilt
// (letter spacing). Invalid UTF-8 shows U+FFFD.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class TextEffect { None, Outline, Shadow };

struct TextLayoutOptions {
    float size = 14;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = false;      ///< break lines at the width (between words, inside a word too long)
    float lineSpacing = 1;  ///< multiple of the font's line height
};

/// Where each codepoint's pen sits, in a rectangle's frame.
struct TextLayout {
    struct Line {
        int first = 0, end = 0;  ///< codepoint range [first, end)
        float width = 0;         ///< without trailing spaces
    };
    std::u32string codepoints;
    std::vector<Vec2> pens;  ///< per codepoint: pen position on its baseline
    std::vector<Line> lines;
    float width = 0;   ///< widest line
    float height = 0;  ///< lines x line height
};

/// Lays text out in `box` (its own frame); `box` only matters for wrapping and alignment.
TextLayout layoutText(Font& font, std::u32string codepoints, Rect box, const TextLayoutOptions& options);

/// Implemented by components that reshape a text's mesh after it is built.
struct TextMeshModifier {
    virtual ~TextMeshModifier() = default;
    /// `vertices`: six per codepoint, white, in the text element's frame.
    virtual void modifyMesh(std::vector<Vertex2D>& vertices) = 0;
};

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::shared_ptr<Font>& font() const { return font_; }
    void setFont(std::shared_ptr<Font> font);
    float fontSize() const { return options_.size; }
    void setFontSize(float size);
    TextAlign alignment() const { return options_.align; }
    void setAlignment(TextAlign a);
    bool wrap() const { return options_.wrap; }
    void setWrap(bool on);
    float lineSpacing() const { return options_.lineSpacing; }
    void setLineSpacing(float s);

    /// Shrink to fit: when the text at its size would overflow its rectangle less `margin` on the
    /// left and the right (wider than that, or, when wrapped, taller than the rectangle), it is laid
    /// out at the largest smaller size that fits, down to `minSize`.
    void setBestFit(bool on, float minSize = 10, float margin = 0);
    bool bestFit() const { return bestFit_; }
    /// The size the text is drawn at in its current rectangle (fontSize() unless it was shrunk).
    float drawnSize() {
        layout();
        return drawnSize_;
    }

    TextEffect effect() const { return effect_; }
    /// Outline: the text drawn four times around itself in `color`, `distance` apart; shadow: once,
    /// offset by `distance` (y up: (1, -1) is down and to the right).
    void setEffect(TextEffect effect, Color color = Color(0, 0, 0, 0.5f), Vec2 distance = {1, -1});
    Color effectColor() const { return effectColor_; }
    Vec2 effectDistance() const { return effectDistance_; }

    /// The layout in the element's current rectangle (cached until text, font or size changes).
    const TextLayout& layout();
    /// Size the text wants: the widest line (unwrapped) and the height of all its lines.
    float preferredWidth();
    float preferredHeight();
    int lineCount() { return static_cast<int>(layout().lines.size()); }

    /// The mesh in the element's frame, after the modifiers (bakes glyphs into the font's atlas).
    const std::vector<Vertex2D>& mesh();
    /// Asks for the mesh to be rebuilt (a modifier's setting changed).
    void setMeshDirty() { meshDirty_ = true; }

    void draw(DrawList2D& out, const UiPlacement& where) override;

private:
    const TextLayout& layoutFor(Rect box);
    const std::vector<Vertex2D>& buildMesh();
    void changed() { layoutDirty_ = meshDirty_ = true; }

    std::string text_;
    std::shared_ptr<Font> font_;
    TextLayoutOptions options_;
    bool bestFit_ = false;
    float minSize_ = 10;
    float fitMargin_ = 0;
    float drawnSize_ = 14;
    TextEffect effect_ = TextEffect::None;
    Color effectColor_{0, 0, 0, 0.5f};
    Vec2 effectDistance_{1, -1};

    TextLayout layout_;
    Rect layoutBox_{};
    bool layoutDirty_ = true;
    std::vector<Vertex2D> mesh_;
    std::vector<std::shared_ptr<Texture>> meshPages_;  // per glyph quad (6 vertices)
    bool meshDirty_ = true;
    std::vector<Vertex2D> scratch_;
};

}  // namespace platform
