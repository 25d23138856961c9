// Small builders for screen layouts, so a scene file reads like the editor's object tree:
// where each element sits, how big it is, what it shows. All positions are reference pixels
// (1280 x 720, y up) relative to the anchor point in the parent.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Exposed.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace game::ui {

/// The game's palette: one set of colours for every screen.
namespace palette {
inline const platform::Color kNight{0.08f, 0.10f, 0.20f, 1};      ///< backdrop
inline const platform::Color kPanel{0.13f, 0.17f, 0.33f, 0.94f};  ///< panels
inline const platform::Color kSun{1.00f, 0.74f, 0.18f, 1};        ///< highlights, progress
inline const platform::Color kCoral{0.96f, 0.36f, 0.30f, 1};      ///< warnings, the fire ball
inline const platform::Color kSky{0.36f, 0.74f, 0.98f, 1};        ///< buttons
inline const platform::Color kWhite{1, 1, 1, 1};
}  // namespace palette

namespace anchor {
inline constexpr platform::Vec2 kCenter{0.5f, 0.5f};
inline constexpr platform::Vec2 kTop{0.5f, 1};
inline constexpr platform::Vec2 kBottom{0.5f, 0};
inline constexpr platform::Vec2 kLeft{0, 0.5f};
inline constexpr platform::Vec2 kRight{1, 0.5f};
inline constexpr platform::Vec2 kTopLeft{0, 1};
inline constexpr platform::Vec2 kTopRight{1, 1};
inline constexpr platform::Vec2 kBottomLeft{0, 0};
inline constexpr platform::Vec2 kBottomRight{1, 0};
}  // namespace anchor

/// A canvas root: a full-screen object drawn above lower sort orders.
platform::GameObject* canvas(const std::string& name, int sortOrder);
/// An element anchored at one point of its parent, its pivot at `pivot` of its own rectangle.
platform::GameObject* node(platform::GameObject& parent, const std::string& name, platform::Vec2 anchorAt,
                           platform::Vec2 pos, platform::Vec2 size, platform::Vec2 pivot = anchor::kCenter);
/// An element filling its parent.
platform::GameObject* fill(platform::GameObject& parent, const std::string& name);
platform::Image* image(platform::GameObject& parent, const std::string& name, platform::Color color,
                       platform::Vec2 anchorAt, platform::Vec2 pos, platform::Vec2 size,
                       std::shared_ptr<platform::Sprite> sprite = nullptr);
platform::Text* text(platform::GameObject& parent, const std::string& name, const std::string& content, float fontSize,
                     platform::Color color, platform::Vec2 anchorAt, platform::Vec2 pos, platform::Vec2 size,
                     platform::TextAlign align = platform::TextAlign::MiddleCenter);
/// A button with a background image and an optional label, calling `handler` on `target`.
platform::Button* button(platform::GameObject& parent, const std::string& name, platform::Exposed& target,
                         const std::string& handler, platform::Color color, platform::Vec2 anchorAt, platform::Vec2 pos,
                         platform::Vec2 size, const std::string& label = {});
/// The same with the handler itself, `&MainMenuView::clickStartGame`: its name comes from the
/// target's table of exposed methods, so a misspelt one does not compile.
template <class T, class C, class R>
platform::Button* button(platform::GameObject& parent, const std::string& name, T& target, R (C::*handler)(),
                         platform::Color color, platform::Vec2 anchorAt, platform::Vec2 pos, platform::Vec2 size,
                         const std::string& label = {}) {
    static_assert(std::is_base_of_v<C, T>, "a method of the target");
    return button(parent, name, target, platform::exposedName(target, handler), color, anchorAt, pos, size, label);
}
/// A button of a row, whose handler takes the row's argument: `&MissionView::clickGet, 3`.
template <class T, class C, class R, class A>
platform::Button* button(platform::GameObject& parent, const std::string& name, T& target, R (C::*handler)(A),
                         platform::Value arg, platform::Color color, platform::Vec2 anchorAt, platform::Vec2 pos,
                         platform::Vec2 size, const std::string& label = {}) {
    static_assert(std::is_base_of_v<C, T>, "a method of the target");
    platform::Button* b = button(parent, name, target, std::string(), color, anchorAt, pos, size, label);
    b->setOnClick(target, handler, std::move(arg));
    return b;
}
/// A horizontal bar whose fill follows the slider's value.
platform::Slider* slider(platform::GameObject& parent, const std::string& name, platform::Color back,
                         platform::Color fillColor, platform::Vec2 anchorAt, platform::Vec2 pos, platform::Vec2 size);

}  // namespace game::ui
