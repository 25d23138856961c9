/*
 * Counts frames in update, turns the count into a rate once the interval has passed, and draws the
 * last rate through an overlay callback. onEnable registers that callback and onDisable removes
 * it; layer_, where 0 means not registered, keeps the two paired. awake sets the clock before the
 * first reading, as now() gives 0 without one.
 */
#include "game/widgets/ShowFPS.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Settings.h"
#include "platform/gfx/Font.h"
#include "platform/store/Store.h"

namespace {
/// Over every canvas and the advert's cover.
constexpr int kOverlayOrder = 1000;
constexpr float kTextSize = 18;
constexpr platform::Vec2 kPen{10, 60};  ///< the baseline's start, above the banner strip
}  // namespace

bool ShowFPS::wanted() {
    return platform::Settings::get(kSetting) == "1" || platform::Store::shared().getInt(kStoreKey, 0) == 1;
}

void ShowFPS::awake() {
    // A clock set beforehand is kept. The default one is steady, so changing the system time does
    // not disturb a reading.
    if (!m_clock)
        m_clock = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    m_lastInterval = now();
}

double ShowFPS::now() const { return m_clock ? m_clock() : 0; }

void ShowFPS::onEnable() {
    // Counting restarts here, so time spent hidden does not pull down the first reading.
    m_frames = 0;
    m_lastInterval = now();
    if (layer_) return;
    engine_ = &platform::Engine::current();
    // The callback holds a bare this, so it has to be removed before the component goes; onDestroy
    // does that through onDisable.
    layer_ = engine_->service<platform::Overlays2D>().add(kOverlayOrder,
                                                          [this](platform::DrawList2D& out) { draw(out); });
}

void ShowFPS::onDisable() {
    if (!layer_ || !engine_) return;
    if (auto* overlays = engine_->findService<platform::Overlays2D>()) overlays->remove(layer_);
    layer_ = 0;
}

void ShowFPS::update() {
    ++m_frames;
    const double t = now();
    if (t > m_lastInterval + Update_Interval) {
        // Divided by the time that really passed, not by the interval: 31 frames in 0.52 s read as
        // 59.62.
        m_fps = static_cast<float>(m_frames / (t - m_lastInterval));
        m_frames = 0;
        m_lastInterval = t;
    }
}

std::string ShowFPS::label() const {
    // Room for the largest float: 39 digits, three characters for the decimals, four for the
    // prefix and the closing null make 47.
    char text[48];
    std::snprintf(text, sizeof text, "FPS:%.2f", static_cast<double>(m_fps));
    return text;
}

void ShowFPS::draw(platform::DrawList2D& out) const {
    const auto font = platform::Font::defaultFont();
    if (!font) return;
    const std::u32string text = platform::decodeUtf8(label());
    // A dark plate under the digits, so they read over any screen.
    const float width = font->measure(text, kTextSize);
    const float x0 = kPen.x - 6, x1 = kPen.x + width + 6;
    const float y0 = kPen.y + font->descent(kTextSize) - 4, y1 = kPen.y + font->ascent(kTextSize) + 4;
    const platform::Color plate{0, 0, 0, 0.55f};
    const platform::Vertex2D back[6] = {
        {{x0, y0}, {}, plate}, {{x1, y0}, {}, plate}, {{x1, y1}, {}, plate},
        {{x0, y0}, {}, plate}, {{x1, y1}, {}, plate}, {{x0, y1}, {}, plate},
    };
    out.addTriangles(nullptr, back, 6);
    float pen = kPen.x;
    const platform::Color white = platform::Color::white();
    for (char32_t c : text) {
        const platform::GlyphQuad q = font->glyph(c, kTextSize);
        if (q.page) {
            const float gx0 = pen + q.x0, gx1 = pen + q.x1, gy0 = kPen.y + q.y0, gy1 = kPen.y + q.y1;
            // v runs against y: the lower edge takes v1 and the upper edge v0, or the glyphs would
            // stand upside down.
            const platform::Vertex2D v[6] = {
                {{gx0, gy0}, {q.u0, q.v1}, white}, {{gx1, gy0}, {q.u1, q.v1}, white}, {{gx1, gy1}, {q.u1, q.v0}, white},
                {{gx0, gy0}, {q.u0, q.v1}, white}, {{gx1, gy1}, {q.u1, q.v0}, white}, {{gx0, gy1}, {q.u0, q.v0}, white},
            };
            out.addTriangles(q.page, v, 6);
        }
        // A glyph without a page adds no triangles but still moves the pen.
        pen += font->advance(c, kTextSize);
    }
}

const platform::MethodTable& ShowFPS::methods() const {
    static const platform::MethodTable table(Component::methods(), {
                                                                       platform::method("setShown", &ShowFPS::setShown),
                                                                       platform::method("label", &ShowFPS::label),
                                                                   });
    return table;
}
