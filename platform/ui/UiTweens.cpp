/*
 * Builds tweens for UI elements by pairing a getter and a setter of the element with a target
 * value and a duration. The numeric, colour and position tweens all go through exact(), which pins
 * both ends, while text goes to typeText.
 */
#include "platform/ui/UiTweens.h"

#include <functional>
#include <memory>

namespace platform::tween {
namespace {

float mix(float a, float b, float t) { return a + (b - a) * t; }
Color mix(Color a, Color b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
Vec2 mix(Vec2 a, Vec2 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }

// A value tween that sits exactly on its start and end values at progress 0 and 1 (a ring must
// read empty, a bar full), whatever float rounding does on the way.
template <class T>
Tween exact(Object& target, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
    // Shared by both lambdas, which outlive this call: the first writes the start value, the
    // second reads it.
    auto from = std::make_shared<T>();
    return custom(
        target, [get, from] { *from = get(); },
        [set, from, to](float t) { set(t == 1.0f   ? to
                                       : t == 0.0f ? *from
                                                   : mix(*from, to, t)); }, duration);
}

}  // namespace

// The lambdas hold the element by reference, so it is also passed as the target that ties the
// tween to its lifetime.
Tween color(Graphic& g, Color to, float duration) {
    return exact<Color>(
        g, [&g] { return g.color(); }, [&g](Color c) { g.setColor(c); }, to, duration);
}

Tween fade(Graphic& g, float alpha, float duration) {
    return exact<float>(
        g, [&g] { return g.alpha(); }, [&g](float a) { g.setAlpha(a); }, alpha, duration);
}

Tween fillAmount(Image& image, float to, float duration) {
    return exact<float>(
        image, [&image] { return image.fillAmount(); }, [&image](float a) { image.setFillAmount(a); }, to, duration);
}

Tween value(Slider& slider, float to, float duration) {
    return exact<float>(
        slider, [&slider] { return slider.value(); }, [&slider](float v) { slider.setValue(v); }, to, duration);
}

Tween text(Text& text, std::string to, float duration, bool richText) {
    TypeTextOptions options;
    // Read at the call, unlike the other tweens, whose start value comes from a getter.
    options.from = text.text();
    options.richText = richText;
    return typeText(
        text, [&text](const std::string& s) { text.setText(s); }, std::move(to), duration, options);
}

Tween canvasMove(UiRect& rect, Vec2 to, float duration) {
    return exact<Vec2>(
        rect, [&rect] { return rect.canvasPosition(); }, [&rect](Vec2 p) { rect.setCanvasPosition(p); }, to, duration);
}

}  // namespace platform::tween
