#include "game/widgets/TextSpacing.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/gfx/Font.h"

namespace {

/// One line of the text in the mesh: its first vertex, its last, and how many it covers.
struct Line {
    int start;
    int end;
    int count;
    Line(int s, int length) : start(s), end(s + 6 * length - 1), count(6 * length) {}
};

}  // namespace

void TextSpacing::start() {
    // Only a text has a mesh to space out; said once, where the scene put it.
    if (!gameObject().getComponent<platform::Text>()) platform::Log::error("Missing Text component");
}

void TextSpacing::setSpacing(float spacing) {
    _textSpacing = spacing;
    rebuild();
}

void TextSpacing::rebuild() {
    if (auto* text = gameObject().getComponent<platform::Text>()) text->setMeshDirty();
}

void TextSpacing::modifyMesh(std::vector<platform::Vertex2D>& vertices) {
    if (!isActiveAndEnabled() || vertices.empty()) return;
    auto* text = gameObject().getComponent<platform::Text>();
    if (!text) {
        platform::Log::error("Missing Text component");
        return;
    }
    // The lines as the text writes them: each but the last also covers its line feed's quad.
    std::vector<std::u32string> lineTexts(1);
    for (char32_t c : platform::decodeUtf8(text->text())) {
        if (c == U'\n') lineTexts.emplace_back();
        else lineTexts.back().push_back(c);
    }
    std::vector<Line> lines;
    lines.emplace_back(0, static_cast<int>(lineTexts[0].size()) + 1);
    for (std::size_t i = 1; i < lineTexts.size(); ++i) {
        int length = static_cast<int>(lineTexts[i].size());
        if (i < lineTexts.size() - 1) length += 1;
        lines.emplace_back(lines.back().end + 1, length);
    }
    const int n = static_cast<int>(vertices.size());
    for (const Line& line : lines)
        for (int v = line.start + 6; v <= line.end; ++v) {
            if (v < 0 || v >= n) continue;
            // The k-th character of the line moves k spacings right.
            vertices[static_cast<std::size_t>(v)].pos.x += _textSpacing *
                                                           std::floor(static_cast<float>(v - line.start) / 6.0f);
        }
}

const platform::MethodTable& TextSpacing::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("setSpacing", &TextSpacing::setSpacing),
                                             });
    return table;
}
