/*
 * Turns a JSON sprite recipe into a sprite whose pixels are drawn on demand. drawSpriteRecipe
 * reads and checks every setting first and builds a list of steps, one for the background and one
 * per shape, each owning its settings; mistakes throw and come back as nullptr with a message.
 * When the texture asks for pixels, the steps run in order over one float RGBA canvas, which is
 * then rounded to bytes. Geometric shapes become signed distance functions that share one
 * rasteriser, while text copies glyph coverage from the font's pages; both mix colours through
 * blend().
 */
#include "platform/assets/SpriteRecipe.h"

#include "platform/assets/ContentLimits.h"
#include "platform/gfx/Font.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

using json = nlohmann::json;

// Thrown for a mistake in the recipe. drawSpriteRecipe adds the shape's number to these messages
// only; a JSON type error goes to its outer catch without one.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    std::uint32_t rgb;
};
// Compared exactly, so "Red" is not found.
constexpr Named kNamed[] = {
    {"white", 0xffffff},   {"black", 0x000000},  {"red", 0xff0000},    {"green", 0x00c000}, {"blue", 0x0000ff},
    {"yellow", 0xffff00},  {"orange", 0xff8000}, {"purple", 0x8000c0}, {"pink", 0xff80c0},  {"cyan", 0x00ffff},
    {"magenta", 0xff00ff}, {"grey", 0x808080},   {"gray", 0x808080},   {"gold", 0xffd700},  {"brown", 0x8b4513},
    {"navy", 0x000080},    {"sky", 0x87ceeb},    {"sand", 0xe8d18a},
};

// `what` names the setting in the message. Callers pass a null json for a missing key, so absence
// gives the same error as a wrong value.
Vec2 vec2(const json& v, const char* what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw Bad(std::string(what) + " must be [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

float number(const json& shape, const char* key, float fallback) {
    auto it = shape.find(key);
    if (it == shape.end()) return fallback;
    if (!it->is_number()) throw Bad(std::string(key) + " must be a number");
    return it->get<float>();
}

float requiredNumber(const json& shape, const char* key) {
    if (!shape.contains(key)) throw Bad(std::string("missing ") + key);
    // The key exists here, so the fallback of 0 is not used.
    return number(shape, key, 0);
}

Color color(const json& v, const char* what) {
    Color c;
    if (!parseColor(v, c)) throw Bad(std::string(what) + ": not a colour: " + v.dump());
    return c;
}

// A fill: one colour or a gradient, sampled per pixel.
struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    Color solid;
    Vec2 a, b;  // linear: from, to; radial: center, (radius, -)
    // For a gradient, paint() leaves at least two stops, sorted by offset; at() relies on both
    // when it reads the front and walks the list.
    std::vector<std::pair<float, Color>> stops;

    // `p` is a pixel centre on the canvas, so gradient points are canvas positions and not
    // relative to the shape.
    Color at(Vec2 p) const {
        if (kind == Kind::Solid) return solid;
        float t;
        if (kind == Kind::Linear) {
            // Projects the pixel onto the line from a to b. From (0, 0) to (0, 100), the pixel
            // (30, 25) gives 25 * 100 / 10000 = 0.25, whatever its x. Equal end points give 0, the
            // first stop's colour.
            const Vec2 d{b.x - a.x, b.y - a.y};
            const float len2 = d.x * d.x + d.y * d.y;
            t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
        } else {
            t = b.x > 0 ? std::hypot(p.x - a.x, p.y - a.y) / b.x : 0;
        }
        t = std::clamp(t, 0.0f, 1.0f);
        if (t <= stops.front().first) return stops.front().second;
        for (std::size_t i = 1; i < stops.size(); ++i)
            if (t <= stops[i].first) {
                // t is above the previous offset and at most this one. With stops at 0 and 0.5, t
                // = 0.25 mixes the two colours equally.
                const float span = stops[i].first - stops[i - 1].first;
                return lerp(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
            }
        return stops.back().second;
    }
};

Paint paint(const json& v) {
    Paint p;
    if (!v.is_object()) {
        p.solid = color(v, "fill");
        return p;
    }
    // When both keys are present, "linear" wins.
    if (v.contains("linear")) {
        const json& l = v["linear"];
        if (!l.is_array() || l.size() != 2) throw Bad("linear must be [[x0, y0], [x1, y1]]");
        p.kind = Paint::Kind::Linear;
        p.a = vec2(l[0], "linear start");
        p.b = vec2(l[1], "linear end");
    } else if (v.contains("radial")) {
        const json& r = v["radial"];
        if (!r.is_array() || r.size() != 2 || !r[1].is_number()) throw Bad("radial must be [[cx, cy], radius]");
        p.kind = Paint::Kind::Radial;
        p.a = vec2(r[0], "radial center");
        p.b = {r[1].get<float>(), 0};
    } else {
        throw Bad("a gradient needs \"linear\" or \"radial\"");
    }
    const json& stops = v.value("stops", json::array());
    if (!stops.is_array() || stops.size() < 2) throw Bad("a gradient needs at least two stops");
    if (stops.size() > limits::kGradientStops)
        throw Bad("a gradient has " + std::to_string(stops.size()) + " stops, over the limit of " +
                  std::to_string(limits::kGradientStops));
    for (const json& s : stops) {
        if (!s.is_array() || s.size() != 2 || !s[0].is_number()) throw Bad("a stop must be [offset, colour]");
        p.stops.push_back({s[0].get<float>(), color(s[1], "stop")});
    }
    // Stable, because two stops at one offset make a hard edge and their listed order decides
    // which colour is on which side. With red, red, blue, blue at 0, 0.5, 0.5, 1, everything up to
    // 0.5 is red and the rest blue.
    std::stable_sort(p.stops.begin(), p.stops.end(), [](auto& x, auto& y) { return x.first < y.first; });
    return p;
}

// Signed distance from a pixel centre to a shape's edge: negative inside.
using Sdf = std::function<float(Vec2)>;

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    const float len2 = ba.x * ba.x + ba.y * ba.y;
    // h is the nearest point's place along the segment, held to its ends so that caps come out
    // round. For (0, 0) to (10, 0), the point (13, 4) gives h = 1 and distance 5. A segment of no
    // length is treated as a point.
    const float h = len2 > 0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(pa.x - ba.x * h, pa.y - ba.y * h);
}

// Polygon distance with the even-odd rule for inside (stars and concave outlines work).
float polygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    float d = 1e30f;
    bool inside = false;
    // j trails i and starts at the last point, which closes the outline. The list must not be
    // empty, or size() - 1 wraps round; makeShape passes three points or more.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, segmentDistance(p, v[j], v[i]));
        // Counts the edges crossed by a ray going right from p. Testing one end with > on both
        // sides counts a shared corner once and skips level edges, which would divide by zero. In
        // a square from (0, 0) to (10, 10), p = (5, 5) crosses only the right edge, so it is
        // inside at distance -5.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

struct Shape {
    Sdf sdf;
    Rect bounds;           // where it can touch, before outline and antialiasing
    bool fillable = true;  // a line is only a stroke
};

// Builds the distance function and the box that rasterise() scans. Functions capture their numbers
// by value because they run after the recipe may be gone.
Shape makeShape(const json& s) {
    const std::string type = s.value("type", "");
    if (type == "rect") {
        if (!s.contains("rect") || !s["rect"].is_array() || s["rect"].size() != 4)
            throw Bad("rect needs \"rect\": [x, y, w, h]");
        const json& r = s["rect"];
        for (const json& n : r)
            if (!n.is_number()) throw Bad("rect values must be numbers");
        const float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), h = r[3].get<float>();
        // At most half the shorter side: a 40 by 20 rect with radius 15 gets 10 and becomes a
        // capsule.
        const float rad = std::clamp(number(s, "radius", 0), 0.0f, std::min(w, h) / 2);
        const Vec2 c{x + w / 2, y + h / 2}, half{w / 2 - rad, h / 2 - rad};
        return {[=](Vec2 p) {
                    // Measures to the rect shrunk by the radius, then takes the radius off, which
                    // rounds the corners. For that capsule at (0, 0), `half` is (10, 0), so the
                    // centre gives -10, and the corner gives hypot(10, 10) - 10, about 4.1,
                    // outside.
                    const float qx = std::abs(p.x - c.x) - half.x, qy = std::abs(p.y - c.y) - half.y;
                    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rad;
                },
                {x, y, w, h}};
    }
    if (type == "circle" || type == "ring") {
        const Vec2 c = vec2(s.value("center", json()), "center");
        const float r = requiredNumber(s, "radius");
        if (type == "circle")
            return {[=](Vec2 p) { return std::hypot(p.x - c.x, p.y - c.y) - r; }, {c.x - r, c.y - r, 2 * r, 2 * r}};
        const float w = std::clamp(requiredNumber(s, "width"), 0.0f, r);
        // The band is measured from its middle so that the outer edge stays at the radius: radius
        // 20 and width 6 give mid 17 and cover 14 to 20. A width equal to the radius fills the
        // disc.
        const float mid = r - w / 2;
        return {[=](Vec2 p) { return std::abs(std::hypot(p.x - c.x, p.y - c.y) - mid) - w / 2; },
                {c.x - r, c.y - r, 2 * r, 2 * r}};
    }
    if (type == "polygon" || type == "star") {
        std::vector<Vec2> pts;
        if (type == "polygon") {
            const json& list = s.value("points", json());
            if (!list.is_array() || list.size() < 3) throw Bad("polygon needs at least three points");
            if (list.size() > limits::kPolygonPoints)
                throw Bad("polygon has " + std::to_string(list.size()) + " points, over the limit of " +
                          std::to_string(limits::kPolygonPoints));
            for (const json& p : list) pts.push_back(vec2(p, "point"));
        } else {
            const Vec2 c = vec2(s.value("center", json()), "center");
            const int n = static_cast<int>(number(s, "points", 5));
            if (n < 2 || n > 64) throw Bad("star points must be 2..64");
            const float outer = requiredNumber(s, "outer");
            const float inner = number(s, "inner", outer * 0.5f);
            const float rot = number(s, "rotation", 0) * static_cast<float>(M_PI) / 180;
            // Tips and inner corners alternate, so a five-pointed star has 10 points 36 degrees
            // apart. As y grows downwards, a positive rotation turns it clockwise.
            for (int i = 0; i < 2 * n; ++i) {
                // The first tip points up (towards y = 0).
                const float a = rot + static_cast<float>(M_PI) * i / n - static_cast<float>(M_PI) / 2;
                const float r = i % 2 ? inner : outer;
                pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
        }
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 p : pts) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return {[pts](Vec2 p) { return polygonDistance(p, pts); }, {x0, y0, x1 - x0, y1 - y0}};
    }
    if (type == "line") {
        const Vec2 a = vec2(s.value("from", json()), "from"), b = vec2(s.value("to", json()), "to");
        const float w = number(s, "width", 1);
        // The width is already in the distance, so a line is painted through the fill path like a
        // solid shape. From (10, 10) to (50, 10) with width 4, the box is x 8, y 8, 44 by 4.
        Shape sh{
            [=](Vec2 p) { return segmentDistance(p, a, b) - w / 2; },
            {std::min(a.x, b.x) - w / 2, std::min(a.y, b.y) - w / 2, std::abs(b.x - a.x) + w, std::abs(b.y - a.y) + w},
            false};
        return sh;
    }
    throw Bad(type.empty() ? "a shape needs a \"type\"" : "unknown shape type \"" + type + "\"");
}

// Straight-alpha "over" into a float RGBA canvas.
void blend(float* dst, Color c, float coverage) {
    const float a = c.a * coverage;
    // Leaving here also keeps outA above 0 for the division below.
    if (a <= 0) return;
    const float outA = a + dst[3] * (1 - a);
    for (int k = 0; k < 3; ++k) {
        const float src = k == 0 ? c.r : k == 1 ? c.g : c.b;
        // Weighting by alpha keeps the colour of an empty pixel out of the result: red at coverage
        // 0.25 over a clear pixel stays pure red with alpha 0.25, with no dark fringe.
        // Half-transparent white over opaque black gives 0.5 grey, still opaque.
        dst[k] = (src * a + dst[k] * dst[3] * (1 - a)) / outA;
    }
    dst[3] = outA;
}

// Paints one shape, fill first and outline over it. A null `fill` leaves the inside untouched, and
// a strokeWidth of 0 draws no outline.
void rasterise(std::vector<float>& canvas, int w, int h, const Shape& shape, const Paint* fill, Color stroke,
               float strokeWidth, float opacity) {
    // Half of the outline lies outside the edge, and one more pixel leaves room for the soft
    // border. Too small a margin would cut both off.
    const float grow = (strokeWidth > 0 ? strokeWidth / 2 : 0) + 1;
    // The box is clipped to the canvas, so a shape wholly outside gives an empty loop and px stays
    // in range.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.bounds.x - grow)));
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.bounds.y - grow)));
    const int x1 = std::min(w, static_cast<int>(std::ceil(shape.bounds.x + shape.bounds.width + grow)));
    const int y1 = std::min(h, static_cast<int>(std::ceil(shape.bounds.y + shape.bounds.height + grow)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const float d = shape.sdf(p);
            float* px =
                &canvas[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            if (fill) {
                // A one-pixel ramp across the edge: distance -0.5 is fully covered, 0 is half and
                // 0.5 is nothing.
                const float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cov > 0) blend(px, fill->at(p), cov * opacity);
            }
            if (strokeWidth > 0) {
                // The outline is centred on the edge, so its inner half covers the fill. With
                // width 4, distances of 1.5 either way are full, 2 is half and 2.5 is nothing.
                const float cov = std::clamp(0.5f - (std::abs(d) - strokeWidth / 2), 0.0f, 1.0f);
                if (cov > 0) blend(px, stroke, cov * opacity);
            }
        }
}

// Text in DejaVu Sans: "at" is where the line's middle sits (its left or right end with
// "align"), the vertical middle between ascent and descent.
using Step = std::function<void(std::vector<float>& canvas, int w, int h)>;

// Reads the text's settings now (so a bad one is reported at load) and sets its glyphs when run.
Step textStep(const json& s) {
    if (!s.contains("text") || !s["text"].is_string()) throw Bad("text needs \"text\": \"...\"");
    // Counts UTF-8 bytes, not characters.
    if (s["text"].get_ref<const std::string&>().size() > limits::kTextShapeBytes)
        throw Bad("a text of more than " + std::to_string(limits::kTextShapeBytes) + " bytes");
    const Vec2 at = vec2(s.value("at", json()), "at");
    const float size = std::round(number(s, "size", 16));
    if (size < 1 || size > 512) throw Bad("text size must be 1..512");
    const std::string align = s.value("align", "center");
    if (align != "left" && align != "center" && align != "right") throw Bad("align must be left, center or right");
    const Color fill = color(s.value("color", json("white")), "color");
    const float opacity = std::clamp(number(s, "opacity", 1), 0.0f, 1.0f);
    Color stroke;
    int strokeWidth = 0;
    if (s.contains("outline")) {
        const json& o = s["outline"];
        if (!o.is_object()) throw Bad("outline must be {\"color\": .., \"width\": ..}");
        stroke = color(o.value("color", json("black")), "outline");
        // Whole pixels only, since the outline is made of shifted copies; a width below 0.5 rounds
        // to none.
        strokeWidth = static_cast<int>(std::lround(std::max(0.0f, number(o, "width", 1))));
    }
    const std::u32string text = decodeUtf8(s["text"].get<std::string>());
    // Captured by value, as the step outlives the recipe. The font is not asked for until the step
    // runs.
    return [=](std::vector<float>& canvas, int w, int h) {
        auto font = Font::defaultFont();
        const float width = font->measure(text, size);
        float penX = align == "left" ? at.x : align == "right" ? at.x - width : at.x - width / 2;
        // Canvas y grows downwards. With ascent 15 and descent -4 the baseline falls 5.5 below
        // at.y before rounding, which leaves 9.5 both above and below the middle.
        const float baseline = std::round(at.y + (font->ascent(size) + font->descent(size)) / 2);
        penX = std::round(penX);

        struct Placed {
            GlyphQuad q;
            int x, y;  // top-left in the canvas
        };
        std::vector<Placed> glyphs;
        for (char32_t cp : text) {
            GlyphQuad q = font->glyph(cp, size);
            // A glyph without a page has nothing to draw, but the pen still advances past it. The
            // quad's y1 is measured up from the baseline, so it is subtracted to get the top row.
            if (q.page)
                glyphs.push_back(
                    {q, static_cast<int>(std::lround(penX + q.x0)), static_cast<int>(std::lround(baseline - q.y1))});
            penX += font->advance(cp, size);
        }
        // Runs once for each offset in the outline's disc, then once for the fill. The added
        // strokeWidth in the disc test rounds it generously: width 1 takes all eight neighbours (1
        // + 1 <= 2), while width 2 takes (2, 1) but not (2, 2), as 8 > 6.
        auto paintGlyphs = [&](Color c, int dx, int dy) {
            for (const Placed& g : glyphs) {
                const Texture& page = *g.q.page;
                // Turns the quad's fractions of the page back into pixels, so glyphs are copied
                // one to one without scaling.
                const int u = static_cast<int>(std::lround(g.q.u0 * Font::kPageSize));
                const int v = static_cast<int>(std::lround(g.q.v0 * Font::kPageSize));
                const int gw = static_cast<int>(std::lround((g.q.u1 - g.q.u0) * Font::kPageSize));
                const int gh = static_cast<int>(std::lround((g.q.v1 - g.q.v0) * Font::kPageSize));
                const auto& src = page.pixels();
                for (int row = 0; row < gh; ++row)
                    for (int col = 0; col < gw; ++col) {
                        const int x = g.x + col + dx, y = g.y + row + dy;
                        // Skips pixels off the canvas one at a time, so text may hang over an
                        // edge.
                        if (x < 0 || y < 0 || x >= w || y >= h) continue;
                        const float cov =
                            src[(static_cast<std::size_t>(v + row) * static_cast<std::size_t>(page.width()) +
                                 static_cast<std::size_t>(u + col)) *
                                    4 +
                                3] /
                            255.0f;
                        if (cov > 0)
                            blend(&canvas[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                           static_cast<std::size_t>(x)) *
                                          4],
                                  c, cov * opacity);
                    }
            }
        };
        // The outline is the text stamped around itself underneath.
        for (int dy = -strokeWidth; dy <= strokeWidth; ++dy)
            for (int dx = -strokeWidth; dx <= strokeWidth; ++dx)
                if ((dx || dy) && dx * dx + dy * dy <= strokeWidth * strokeWidth + strokeWidth)
                    paintGlyphs(stroke, dx, dy);
        paintGlyphs(fill, 0, 0);
    };
}

}  // namespace

// Accepts [r, g, b] or [r, g, b, a] with values held to 0..1, a name, or "#" with 3, 6 or 8 hex
// digits. `out` is written only on success.
bool parseColor(const json& v, Color& out) {
    if (v.is_array()) {
        if (v.size() < 3 || v.size() > 4) return false;
        // Alpha stays 1 when only three values are given.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            c[i] = std::clamp(v[i].get<float>(), 0.0f, 1.0f);
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if (s == "clear" || s == "transparent") {
        out = Color::clear();
        return true;
    }
    for (const Named& n : kNamed)
        if (s == n.name) {
            out = Color::hex(n.rgb);
            return true;
        }
    if (s.empty() || s[0] != '#') return false;
    std::vector<int> d;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const int x = hexDigit(s[i]);
        if (x < 0) return false;
        d.push_back(x);
    }
    if (d.size() == 3) {
        // Times 17 repeats the digit: 8 becomes 136, the same as 0x88, and f becomes 255.
        out = {d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, 1};
        return true;
    }
    if (d.size() == 6 || d.size() == 8) {
        float c[4] = {1, 1, 1, 1};
        // Each pair of digits is one channel: "#ff8000" gives 255, 128 and 0 over 255, and an
        // eight-digit colour puts alpha last.
        for (std::size_t i = 0; i < d.size() / 2; ++i) c[i] = static_cast<float>(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

std::shared_ptr<Sprite> drawSpriteRecipe(const json& recipe, const std::string& name, std::string& error) {
    try {
        if (!recipe.is_object()) throw Bad("a sprite recipe is a JSON object");
        const Vec2 size = vec2(recipe.value("size", json()), "size");
        // Fractions are dropped, so 64.9 becomes 64 and 0.5 is refused as 0.
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        if (w < 1 || h < 1 || w > kMaxSpriteSide || h > kMaxSpriteSide)
            throw Bad("size must be 1.." + std::to_string(kMaxSpriteSide) + " on each side");
        // Every setting is read and checked here; the pixels are drawn when first asked for.
        std::vector<Step> steps;
        // Overwrites the canvas instead of blending, so it has to be the first step. Without it
        // the canvas starts fully transparent.
        if (recipe.contains("background")) {
            const Color bg = color(recipe["background"], "background");
            steps.push_back([bg](std::vector<float>& canvas, int, int) {
                for (std::size_t i = 0; i < canvas.size(); i += 4) {
                    canvas[i] = bg.r, canvas[i + 1] = bg.g, canvas[i + 2] = bg.b, canvas[i + 3] = bg.a;
                }
            });
        }
        const json& shapes = recipe.value("shapes", json::array());
        if (!shapes.is_array()) throw Bad("shapes must be a list");
        if (shapes.size() > limits::kRecipeShapes)
            throw Bad(std::to_string(shapes.size()) + " shapes, over the limit of " +
                      std::to_string(limits::kRecipeShapes));
        int index = 0;
        // List order is paint order: later shapes cover earlier ones.
        for (const json& s : shapes) {
            try {
                if (!s.is_object()) throw Bad("a shape is a JSON object");
                if (s.value("type", "") == "text") {
                    steps.push_back(textStep(s));
                    // Counted here because `continue` skips the increment at the end, and error
                    // messages would otherwise number later shapes wrongly.
                    ++index;
                    continue;
                }
                Shape shape = makeShape(s);
                std::optional<Paint> fill;
                // An explicit fill wins; a line without one takes its "color".
                if (s.contains("fill")) fill = paint(s["fill"]);
                else if (!shape.fillable)
                    fill = Paint{Paint::Kind::Solid, color(s.value("color", json("white")), "color"), {}, {}, {}};
                Color stroke;
                float strokeWidth = 0;
                if (s.contains("outline")) {
                    const json& o = s["outline"];
                    if (!o.is_object()) throw Bad("outline must be {\"color\": .., \"width\": ..}");
                    stroke = color(o.value("color", json("black")), "outline");
                    strokeWidth = std::max(0.0f, number(o, "width", 1));
                }
                // A shape with neither fill nor visible outline would draw nothing, so it becomes
                // white. One with only an outline keeps its inside empty.
                if (!fill && strokeWidth <= 0) fill = Paint{Paint::Kind::Solid, Color::white(), {}, {}, {}};
                const float opacity = std::clamp(number(s, "opacity", 1), 0.0f, 1.0f);
                steps.push_back([shape = std::move(shape), fill, stroke, strokeWidth, opacity](
                                    std::vector<float>& canvas, int cw, int ch) {
                    rasterise(canvas, cw, ch, shape, fill ? &*fill : nullptr, stroke, strokeWidth, opacity);
                });
            } catch (const Bad& e) {
                throw Bad("shape " + std::to_string(index) + ": " + e.what());
            }
            ++index;
        }
        // The callback owns the steps and writes width * height * 4 bytes, so the buffer it
        // receives must already be that size.
        auto tex = std::make_shared<Texture>(
            w, h, name, [w, h, steps = std::move(steps)](std::vector<std::uint8_t>& px) {
                // Floats keep many overlapping shapes from adding up rounding errors; each channel
                // is rounded to a byte once, at the end.
                std::vector<float> canvas(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0.0f);
                for (const Step& step : steps) step(canvas, w, h);
                for (std::size_t i = 0; i < canvas.size(); ++i)
                    px[i] = static_cast<std::uint8_t>(std::lrint(std::clamp(canvas[i], 0.0f, 1.0f) * 255.0f));
            });
        auto sprite = Sprite::whole(std::move(tex), name);
        // A bad pivot or scale still fails the whole recipe, and the sprite built above is
        // dropped.
        if (recipe.contains("pivot")) sprite->pivot = vec2(recipe["pivot"], "pivot");
        sprite->pixelsPerUnit = number(recipe, "pixelsPerUnit", 100);
        if (sprite->pixelsPerUnit <= 0) throw Bad("pixelsPerUnit must be above 0");
        return sprite;
    } catch (const std::exception& e) {  // nlohmann type errors as well as our own
        error = e.what();
        return nullptr;
    }
}

}  // namespace platform
