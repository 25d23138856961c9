#include "platform/tween/TextTween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Log.h"

namespace platform {

namespace {

/// Bytes of the piece of text starting at `i`: a markup tag (rich text), or one code point.
/// A malformed byte counts as one character on its own.
std::size_t pieceLength(std::string_view s, std::size_t i, bool richText, bool& visible) {
    visible = true;
    if (richText && s[i] == '<') {
        const std::size_t close = s.find('>', i + 1);
        if (close != std::string_view::npos) {
            visible = false;
            return close - i + 1;
        }
    }
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (lead >= 0xF0 && lead <= 0xF4) len = 4;
    else if (lead >= 0xE0) len = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC2) len = 2;
    if (i + len > s.size()) return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}

/// Byte offset just after the first `count` visible characters (and, with `takeTags`, the tags
/// that follow them up to the next visible character).
std::size_t offsetAfter(std::string_view s, std::size_t count, bool richText, bool takeTags) {
    std::size_t i = 0, seen = 0;
    while (i < s.size()) {
        bool visible = false;
        const std::size_t len = pieceLength(s, i, richText, visible);
        if (visible) {
            if (seen == count) break;
            ++seen;
        } else if (seen == count && !takeTags) {
            break;
        }
        i += len;
    }
    return i;
}

}  // namespace

std::size_t visibleLength(std::string_view text, bool richText) {
    std::size_t i = 0, n = 0;
    while (i < text.size()) {
        bool visible = false;
        i += pieceLength(text, i, richText, visible);
        if (visible) ++n;
    }
    return n;
}

std::string typedText(std::string_view text, std::string_view from, std::size_t typed, bool richText) {
    // Once every character is typed the old text is gone, however long it was: 300 typed over
    // 3000 reads "300", never "3000".
    if (typed >= visibleLength(text, richText)) return std::string(text);
    std::string out(text.substr(0, offsetAfter(text, typed, richText, true)));
    if (visibleLength(from, richText) > typed) out += from.substr(offsetAfter(from, typed, richText, false));
    return out;
}

namespace tween {

Tween typeText(Object& target, std::function<void(const std::string&)> setter, std::string fullText, float duration,
               TypeTextOptions options) {
    if (!setter) {
        Log::warning("Tween: typeText needs a setter; nothing started");
        return {};
    }
    struct State {
        std::string text;
        TypeTextOptions options;
        std::size_t length = 0;
        long shown = -1;  // characters last handed to the setter
    };
    auto state = std::make_shared<State>();
    state->length = visibleLength(fullText, options.richText);
    state->text = std::move(fullText);
    state->options = std::move(options);
    return custom(
        target, [state] { state->shown = -1; },
        [state, setter = std::move(setter)](float e) {
            const double want = std::round(static_cast<double>(state->length) * std::clamp(e, 0.0f, 1.0f));
            const long typed = static_cast<long>(want);
            if (typed == state->shown) return;
            state->shown = typed;
            setter(
                typedText(state->text, state->options.from, static_cast<std::size_t>(typed), state->options.richText));
        },
        duration);
}

}  // namespace tween
}  // namespace platform
