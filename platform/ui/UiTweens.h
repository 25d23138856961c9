// Tweens of UI values, on top of the generic tweens: colours and alpha of images and texts, fill
// amounts, slider values, text typed in, and a move to a point on the canvas. (Position, scale
// and rotation of an element are its Transform's: use the transform tweens.) Each tween's target
// is the element, so it dies with it and answers kill/pause by its object.
#pragma once

#include <string>

#include "platform/tween/TextTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace platform::tween {

Tween color(Graphic& g, Color to, float duration);
/// Alpha only; the colour stays.
Tween fade(Graphic& g, float alpha, float duration);
Tween fillAmount(Image& image, float to, float duration);
Tween value(Slider& slider, float to, float duration);
/// Types `to` in over the text's current content, character by character.
Tween text(Text& text, std::string to, float duration, bool richText = false);
/// Moves the element so its pivot travels in a straight line to a canvas point (a coin flying
/// into the counter); the start is read when the tween starts.
Tween canvasMove(UiRect& rect, Vec2 to, float duration);

}  // namespace platform::tween
