// A TrueType font for the UI's texts: glyph metrics for laying text out (no pixels needed, so
// headless layout costs nothing) and glyph pictures baked on demand into shared atlas pages.
//
// Sizes are em sizes in reference pixels (the UI's font size, as font tools count it). A codepoint
// the font lacks comes from its fallback font when that has it (glyph by glyph: DejaVu Sans falls
// back to WenQuanYi Micro Hei for Chinese), else shows the replacement glyph (U+FFFD, else the
// font's empty box). A font file that cannot be
// read gives a font that still measures (fixed advances) and draws nothing, with one log line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"

namespace platform {

inline constexpr char32_t kReplacementChar = 0xFFFD;

/// Decodes UTF-8; every invalid or truncated sequence (overlong forms, surrogates, values past
/// U+10FFFF, stray continuation bytes) becomes one U+FFFD, so broken text shows but never crashes.
std::u32string decodeUtf8(std::string_view text);
/// Encodes codepoints back to UTF-8 (invalid codepoints as U+FFFD).
std::string encodeUtf8(std::u32string_view text);

/// Where a glyph's picture sits: in pixels relative to the pen on the baseline (y up), and its
/// place in an atlas page.
struct GlyphQuad {
    std::shared_ptr<Texture> page;         ///< nullptr: nothing to draw (a space, a missing font)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< box relative to the pen, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< v0 is the top edge
};

class Font {
public:
    /// Opens a .ttf file (mapped, so only the parts read take memory); check valid() (a bad file is
    /// logged once and measures with fixed advances).
    static std::shared_ptr<Font> fromFile(const std::filesystem::path& path);
    /// From font file bytes already in memory.
    static std::shared_ptr<Font> fromBytes(std::vector<std::uint8_t> bytes, std::string name);
    /// DejaVu Sans from the system fonts, loaded once per process, falling back to the Chinese font.
    static std::shared_ptr<Font> defaultFont();
    /// Where the default font is looked for.
    static std::filesystem::path defaultFontPath();
    /// The font Chinese glyphs come from (Debian's fonts-wqy-microhei), read the first time a text
    /// needs a glyph DejaVu Sans lacks.
    static std::filesystem::path chineseFontPath();

    /// Glyphs this font lacks are taken from the font in `path`, read on first need (a missing or
    /// unreadable file is logged once and the replacement glyph shows).
    void setFallback(std::filesystem::path path);
    /// Whether this font itself has a glyph for `codepoint`.
    bool hasGlyph(char32_t codepoint) const;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return valid_; }
    const std::string& name() const { return name_; }

    // Metrics in pixels at em size `size`.
    float ascent(float size) const { return ascent_ * size; }
    /// Negative: below the baseline.
    float descent(float size) const { return descent_ * size; }
    /// Distance between baselines of consecutive lines.
    float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }
    /// Horizontal pen advance of one codepoint.
    float advance(char32_t codepoint, float size) const;
    /// Width of a single line of text (no wrapping, line feeds ignored).
    float measure(std::u32string_view text, float size) const;

    /// The glyph's picture baked at a whole pixel size (rounded, at least 1), into an atlas page.
    GlyphQuad glyph(char32_t codepoint, float size);
    /// Atlas pages made so far (the renderer uploads each like any texture).
    const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }

    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 8;

private:
    Font() = default;
    struct Metrics {
        int glyphIndex = 0;
        float advance = 0;      // per pixel of size
        bool fallback = false;  // drawn by the fallback font
    };
    Font* fallback() const;
    const Metrics& metrics(char32_t codepoint) const;
    bool place(int w, int h, int& outX, int& outY);

    struct Impl;
    /// The font over file bytes already in `impl` (in memory or mapped).
    static std::shared_ptr<Font> fromImpl(std::unique_ptr<Impl> impl, std::string name);
    std::unique_ptr<Impl> impl_;
    bool valid_ = false;
    std::string name_;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;  // per pixel of size
    mutable std::unordered_map<char32_t, Metrics> metrics_;
    mutable Metrics asciiMetrics_[128];
    mutable bool asciiReady_[128] = {};
    std::unordered_map<std::uint64_t, GlyphQuad> baked_;  // key: glyph index << 16 | pixel size
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::filesystem::path fallbackPath_;
    mutable std::shared_ptr<Font> fallback_;
    mutable std::unique_ptr<std::once_flag> fallbackOnce_;
};

}  // namespace platform
