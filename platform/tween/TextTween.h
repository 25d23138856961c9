// Text typed in over time: reveals a text character by character (UTF-8 code points, so a
// multi-byte character never shows half), optionally typing over an old text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/tween/Tween.h"

namespace platform {

struct TypeTextOptions {
    /// Text shown before typing starts; while typing, its characters beyond the typed ones stay
    /// visible, so "1,200" typed over "900" reads "100", "1,0", "1,2", "1,20", "1,200". Once the
    /// new text is typed in full it stands alone: "12" over "9000" reads "1000", then "12".
    std::string from;
    /// Markup tags ("<color=#ff0>", "</b>") count as no characters: they appear whole, with the
    /// character after them.
    bool richText = false;
};

/// What the text reads when `typed` characters of `text` have been typed over `from`.
std::string typedText(std::string_view text, std::string_view from, std::size_t typed, bool richText);
/// Visible characters of a text: code points, without markup tags when `richText`.
std::size_t visibleLength(std::string_view text, bool richText);

namespace tween {

/// Calls `setter` with the text typed so far whenever it grows, ending with `fullText` exactly.
/// The share typed follows the ease (rounded to whole characters).
Tween typeText(Object& target, std::function<void(const std::string&)> setter, std::string fullText, float duration,
               TypeTextOptions options = {});

}  // namespace tween
}  // namespace platform
