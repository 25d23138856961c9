/*
 * Turns text into positioned glyph quads: UTF-8 is decoded to code points, each code point is
 * measured in em units, and its bitmap is baked on demand into shared texture pages. Font data is
 * memory-mapped where possible, otherwise held in a byte vector, and both routes end in one
 * initialiser that always hands back a Font, valid or not. Metrics are cached per code point and
 * bitmaps per glyph and pixel size. A code point the font lacks goes to a second font, which is
 * opened only when the first such gap turns up.
 */
#include "platform/gfx/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/core/Log.h"

// Private copy of the rasteriser: other libraries may carry their own.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace platform {

// ---------------------------------------------------------------------------------------------
// UTF-8

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Every loop pass consumes at least one byte and appends one code point, so the byte count is
    // an upper bound.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte gives the sequence length, its own payload bits and the smallest code
        // point that length may carry. For C3 A9, len is 2 and cp starts at 3; the next byte makes
        // it (3 << 6) | 0x29 = 233, U+00E9.
        int len = 0;
        char32_t cp = 0, min = 0;
        if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07, min = 0x10000;
        if (len == 0) {  // stray continuation byte, C0/C1 overlong lead, or F5..FF
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        int got = 1;
        // Stops at the first byte that is not a continuation, leaving it unread. For E4 B8
        // followed by 'A', got ends at 2, one replacement is written, and 'A' is decoded normally
        // on the next pass.
        while (got < len && i + got < n && (s[i + got] & 0xC0) == 0x80) {
            cp = (cp << 6) | (s[i + got] & 0x3F);
            ++got;
        }
        // Rejects truncated, overlong, out-of-range and surrogate results. E0 80 80 has the right
        // shape but yields 0, below its minimum of 0x800, so it becomes one replacement.
        if (got < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // A broken sequence: one replacement for what was consumed, then carry on after it.
            out.push_back(kReplacementChar);
            i += static_cast<std::size_t>(got);
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Surrogates and values above 0x10FFFF are swapped for the replacement character first, so the
// branches below only see encodable values. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 |
// 2, 0x80 | 0x2C, giving E2 82 AC.
std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Font

struct Font::Impl {
    std::vector<std::uint8_t> bytes;  // the font file, when it was handed over in memory
#ifndef __EMSCRIPTEN__
    // Or the file mapped read-only: only the pages its glyphs are read from become resident, not
    // the whole file (the Chinese font is 5 MB, of which a few names use a few pages).
    void* mapped = nullptr;
    std::size_t mappedBytes = 0;
    // The mapping belongs to this Impl and is released with exactly the length it was mapped with.
    ~Impl() {
        if (mapped) ::munmap(mapped, mappedBytes);
    }
#endif
    // A mapping takes precedence over the vector; only one of the two is filled by the loaders
    // below.
    const std::uint8_t* data() const {
#ifndef __EMSCRIPTEN__
        if (mapped) return static_cast<const std::uint8_t*>(mapped);
#endif
        return bytes.data();
    }
    bool empty() const {
#ifndef __EMSCRIPTEN__
        if (mapped) return false;
#endif
        return bytes.empty();
    }
    // Keeps a raw pointer into the font data, so the vector must not be resized nor the mapping
    // released while this is in use.
    stbtt_fontinfo info{};
    float unitScale = 0;  // font units to pixels at em size 1
    int replacementGlyph = 0;
};

// Defined here because destroying the unique_ptr needs the complete Impl type.
Font::~Font() = default;

std::shared_ptr<Font> Font::fromBytes(std::vector<std::uint8_t> bytes, std::string name) {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    return fromImpl(std::move(impl), std::move(name));
}

// Shared end of both loading routes. The result is never null: on failure impl_ is dropped and
// valid_ is not set, which the other methods take as the sign to use placeholder widths and draw
// nothing.
std::shared_ptr<Font> Font::fromImpl(std::unique_ptr<Impl> impl, std::string name) {
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    font->impl_ = std::move(impl);
    Impl& im = *font->impl_;
    // Index 0 picks the first font of a collection such as a .ttc file. Empty data is turned into
    // -1 here, so stb is never given a buffer with nothing in it.
    const int offset = im.empty() ? -1 : stbtt_GetFontOffsetForIndex(im.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&im.info, im.data(), offset)) {
        Log::once(LogLevel::Error, "font:" + font->name_,
                  "Font " + font->name_ + " could not be read; texts will measure but not draw");
        font->impl_.reset();
        return font;
    }
    // Metrics are stored at em size 1 and multiplied by the size later. In a font with 1000 units
    // per em, an advance of 500 units becomes 0.5, or 10 pixels at size 20.
    im.unitScale = stbtt_ScaleForMappingEmToPixels(&im.info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&im.info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * im.unitScale;
    font->descent_ = static_cast<float>(descent) * im.unitScale;
    font->lineGap_ = static_cast<float>(gap) * im.unitScale;
    im.replacementGlyph = stbtt_FindGlyphIndex(&im.info, static_cast<int>(kReplacementChar));
    font->valid_ = true;
    return font;
}

std::shared_ptr<Font> Font::fromFile(const std::filesystem::path& path) {
#ifndef __EMSCRIPTEN__
    // Fonts are system files, replaced by the package manager with a new file rather than written
    // over, so the mapping keeps reading the font it opened.
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        void* map = MAP_FAILED;
        // Only a regular, non-empty file is mapped, since mmap refuses a length of zero. Anything
        // else leaves MAP_FAILED and falls through to the stream reader.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        // The mapping stays valid after its descriptor is closed.
        if (map != MAP_FAILED) {
            auto impl = std::make_unique<Impl>();
            impl->mapped = map;
            impl->mappedBytes = static_cast<std::size_t>(st.st_size);
            return fromImpl(std::move(impl), path.filename().string());
        }
    }
#endif
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    // A file that cannot be opened leaves the vector empty, which fromImpl turns into an invalid
    // Font rather than a null pointer.
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    else Log::once(LogLevel::Error, "fontfile:" + path.string(), "Font file " + path.string() + " cannot be opened");
    return fromBytes(std::move(bytes), path.filename().string());
}

std::filesystem::path Font::defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
std::filesystem::path Font::chineseFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

std::shared_ptr<Font> Font::defaultFont() {
    static std::shared_ptr<Font> font;
    static std::once_flag once;
    // Runs once even if several threads ask first together; they all share the same Font and
    // therefore its caches and atlas.
    std::call_once(once, [] {
        font = fromFile(defaultFontPath());
        font->setFallback(chineseFontPath());
    });
    return font;
}

// Only records the path; the file is opened by fallback() when needed. A once_flag cannot be
// rearmed, so a new one is made to let the new path load. The metrics map is emptied because its
// entries may hold advances taken from the previous fallback, while baked bitmaps can stay, as
// they hold this font's own glyphs only.
void Font::setFallback(std::filesystem::path path) {
    fallbackPath_ = std::move(path);
    fallback_.reset();
    fallbackOnce_ = std::make_unique<std::once_flag>();
    metrics_.clear();
}

Font* Font::fallback() const {
    if (!fallbackOnce_) return nullptr;
    // A missing or unreadable file also completes the call, so the null result is remembered and
    // the disk is not tried again until setFallback is called. The loaded font gets no fallback of
    // its own, so lookups go one level deep at most.
    std::call_once(*fallbackOnce_, [this] {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fallbackPath_, ec)) {
            Log::once(LogLevel::Warning, "fontfile:" + fallbackPath_.string(),
                      "Font file " + fallbackPath_.string() + " is missing: glyphs " + name_ +
                          " lacks show as boxes (tools/install-deps installs it)");
            return;
        }
        auto font = fromFile(fallbackPath_);
        if (font->valid()) fallback_ = std::move(font);
    });
    return fallback_.get();
}

// stb returns glyph index 0 for a code point the font does not map.
bool Font::hasGlyph(char32_t cp) const {
    return impl_ && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

const Font::Metrics& Font::metrics(char32_t cp) const {
    // Code points below 128 are cached in flat arrays, the rest in a map, so common Latin text
    // needs no map lookup.
    if (cp < 128 && asciiReady_[cp]) return asciiMetrics_[cp];
    if (cp >= 128) {
        auto it = metrics_.find(cp);
        if (it != metrics_.end()) return it->second;
    }
    Metrics m;
    if (impl_) {
        m.glyphIndex = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
        const bool control = cp == '\n' || cp == '\r' || cp == '\t';
        // Asking for the fallback is what loads it, so it happens only for a printable code point
        // this font lacks; line breaks, tabs and other control characters never trigger it.
        Font* other = m.glyphIndex == 0 && !control && cp >= 0x20 ? fallback() : nullptr;
        if (other && other->hasGlyph(cp)) {
            m.fallback = true;
            m.advance = other->metrics(cp).advance;
        } else {
            // Neither font has the glyph, so the replacement glyph is used. If the font lacks that
            // too, the index stays 0, its missing-glyph shape.
            if (m.glyphIndex == 0 && !control) m.glyphIndex = impl_->replacementGlyph;
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&impl_->info, m.glyphIndex, &adv, &lsb);
            m.advance = static_cast<float>(adv) * impl_->unitScale;
        }
    } else {
        m.advance = 0.5f;  // unreadable font: still lays out, at half an em per character
    }
    // Applied last so that line breaks are zero wide in unreadable fonts as well.
    if (cp == '\n' || cp == '\r') m.advance = 0;
    if (cp < 128) {
        asciiMetrics_[cp] = m;
        asciiReady_[cp] = true;
        return asciiMetrics_[cp];
    }
    return metrics_.emplace(cp, m).first->second;
}

float Font::advance(char32_t cp, float size) const { return metrics(cp).advance * size; }

// Sums em-unit advances and scales once, without kerning. Line breaks add nothing, so text with
// several lines measures as if they were joined end to end.
float Font::measure(std::u32string_view text, float size) const {
    float w = 0;
    for (char32_t cp : text) w += metrics(cp).advance;
    return w * size;
}

// Packs glyphs left to right in shelves, each as tall as its tallest glyph, and always into the
// last page. One spare pixel to the right and below keeps neighbours apart: a 10 x 12 glyph moves
// shelfX_ on by 11 and needs a shelf height of 13. Returns false only for a glyph too big for a
// whole page.
bool Font::place(int w, int h, int& outX, int& outY) {
    constexpr int kPad = 1;
    if (w + kPad > kPageSize || h + kPad > kPageSize) return false;
    if (pages_.empty() || shelfX_ + w + kPad > kPageSize) {
        // Next shelf (or next page).
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Checked for every glyph, not just on a new shelf, because a taller glyph can overrun the
    // page bottom on a shelf where shorter ones fitted.
    if (pages_.empty() || shelfY_ + h + kPad > kPageSize) {
        if (static_cast<int>(pages_.size()) >= kMaxPages) {
            // Start the atlas over; quads already handed out keep their old pages alive.
            Log::once(LogLevel::Warning, "font-atlas-reset:" + name_,
                      "Glyph atlas of " + name_ + " is full; baking again from empty");
            // The baked quads must go along with the pages: they would otherwise point into an
            // atlas that new glyphs no longer share.
            pages_.clear();
            baked_.clear();
        }
        auto page = std::make_shared<Texture>(kPageSize, kPageSize, name_ + " glyphs " + std::to_string(pages_.size()));
        // White everywhere: the glyph's coverage is the alpha, the vertex colour tints it.
        auto& px = page->editPixels();
        for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
        pages_.push_back(std::move(page));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    outX = shelfX_;
    outY = shelfY_;
    shelfX_ += w + kPad;
    shelfHeight_ = std::max(shelfHeight_, h + kPad);
    return true;
}

// Bakes a glyph at the nearest whole pixel size and stretches the quad to the size asked for. The
// quad is relative to the pen position on the baseline; one without a page has nothing to draw, as
// for a space.
GlyphQuad Font::glyph(char32_t cp, float size) {
    if (!impl_ || cp < 0x20) return {};  // control characters (line feeds) draw nothing
    const Metrics& m = metrics(cp);
    // The fallback flag is set only after fallback() returned a font, so the pointer is not null
    // here. The quad then refers to a page of that font's own atlas.
    if (m.fallback) return fallback()->glyph(cp, size);
    // Sizes that round to zero are baked at 1 pixel. Size 15.4 bakes at 15 with k about 1.027, so
    // nearby sizes share one bitmap.
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    const float k = size / static_cast<float>(px);  // baked size to asked size
    // Keyed by glyph index rather than code point, so characters that share a glyph, including all
    // that show the replacement, share one bitmap. Glyph 5 at 20 pixels gives 5 * 65536 + 20 =
    // 327700.
    const std::uint64_t key = (static_cast<std::uint64_t>(m.glyphIndex) << 16) |
                              static_cast<std::uint64_t>(px & 0xFFFF);
    auto it = baked_.find(key);
    if (it == baked_.end()) {
        GlyphQuad q;
        const float scale = impl_->unitScale * static_cast<float>(px);
        int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
        stbtt_GetGlyphBitmapBox(&impl_->info, m.glyphIndex, scale, scale, &ix0, &iy0, &ix1, &iy1);
        const int w = ix1 - ix0, h = iy1 - iy0;
        int x = 0, y = 0;
        // Blank or oversized glyphs skip this block and are still cached below with an empty quad,
        // so they are not tried again on each draw.
        if (w > 0 && h > 0 && place(w, h, x, y)) {
            Texture& page = *pages_.back();
            std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            stbtt_MakeGlyphBitmap(&impl_->info, coverage.data(), w, h, w, scale, scale, m.glyphIndex);
            auto& dst = page.editPixels();
            // Only the alpha byte, offset 3 of each pixel, is written; the colour stays white from
            // when the page was made.
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    dst[(static_cast<std::size_t>(y + row) * kPageSize + static_cast<std::size_t>(x + col)) * 4 + 3] =
                        coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                                 static_cast<std::size_t>(col)];
            page.touch();
            q.page = pages_.back();
            // stb's box is y down from the baseline; ours is y up.
            q.x0 = static_cast<float>(ix0);
            q.x1 = static_cast<float>(ix1);
            // Flipping the axis also swaps the edges: a box from -10 to 2 in stb's terms becomes
            // y0 = -2 and y1 = 10.
            q.y0 = static_cast<float>(-iy1);
            q.y1 = static_cast<float>(-iy0);
            const float inv = 1.0f / static_cast<float>(kPageSize);
            q.u0 = static_cast<float>(x) * inv;
            q.u1 = static_cast<float>(x + w) * inv;
            q.v0 = static_cast<float>(y) * inv;
            q.v1 = static_cast<float>(y + h) * inv;
        }
        // The iterator is taken afresh here because place() may have emptied the map since the
        // lookup.
        it = baked_.emplace(key, q).first;
    }
    // Works on a copy: the cached quad stays at baked size, and k differs between callers sharing
    // it.
    GlyphQuad q = it->second;
    q.x0 *= k;
    q.x1 *= k;
    q.y0 *= k;
    q.y1 *= k;
    return q;
}

}  // namespace platform
