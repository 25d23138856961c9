#include "UiFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/gfx/Font.h"

using namespace platform;
using uitest::UiTest;

namespace {

TEST(Utf8, InvalidSequencesBecomeOneReplacementEachAndValidTextSurvives) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string want;
    };
    const Case cases[] = {
        {"ascii and CJK", "A\xe8\x81\x94\xe8\xb5\x9b", U"A\u8054\u8d5b"},
        {"four-byte", "\xf0\x9f\x8f\x90", U"\U0001F3D0"},
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"truncated at the end", "ok\xe8\x81", U"ok\uFFFD"},
        {"truncated before ascii", "\xe8x", U"\uFFFDx"},
        {"overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xe0\x80\xaf", U"\uFFFD"},
        {"surrogate", "\xed\xa0\x80", U"\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD"},
        {"bytes FE FF", "\xfe\xff", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeUtf8(c.bytes), c.want);
    }
    EXPECT_EQ(encodeUtf8(decodeUtf8("A\xe8\x81\x94")), "A\xe8\x81\x94");
}

TEST(FontMetrics, DefaultFontMeasuresAndAMissingFileStillLaysOut) {
    auto font = Font::defaultFont();
    ASSERT_TRUE(font->valid()) << Font::defaultFontPath();
    EXPECT_GT(font->measure(U"WWW", 20), font->measure(U"iii", 20));
    EXPECT_FLOAT_EQ(font->measure(U"ab", 40), 2 * font->measure(U"ab", 20));
    EXPECT_GT(font->lineHeight(20), 20);
    EXPECT_GT(font->advance(0x8054, 20), 0);  // not in DejaVu: the replacement glyph's width

    LogCapture log;
    auto missing = Font::fromFile("/nonexistent/font.ttf");
    EXPECT_FALSE(missing->valid());
    EXPECT_TRUE(log.contains("/nonexistent/font.ttf"));
    EXPECT_FLOAT_EQ(missing->measure(U"abcd", 10), 20);
    EXPECT_EQ(missing->glyph('a', 10).page, nullptr);
    auto garbage = Font::fromBytes({1, 2, 3, 4, 5}, "garbage");
    EXPECT_FALSE(garbage->valid());

    // Files that are there but hold no font: read (or mapped) and refused the same way.
    const auto dir = std::filesystem::temp_directory_path() / ("font-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.ttf");
    std::ofstream(dir / "text.ttf") << "not a font at all";
    for (const char* name : {"empty.ttf", "text.ttf"}) {
        auto bad = Font::fromFile(dir / name);
        EXPECT_FALSE(bad->valid()) << name;
        EXPECT_FLOAT_EQ(bad->measure(U"ab", 10), 10) << name;
    }
    std::filesystem::remove_all(dir);
}

struct TextTest : UiTest {
    Text* text(const std::string& s, Vec2 size, float fontSize = 20) {
        UiRect* r = element("Label", {640, 360}, size);
        auto* t = r->gameObject().addComponent<Text>();
        t->setFontSize(fontSize);
        t->setText(s);
        return t;
    }
};

TEST_F(TextTest, WrapsBetweenWordsAtTheWidthAndMeasuresWhatItLaidOut) {
    auto& font = *Font::defaultFont();
    Text* t = text("the ball is in play", {1000, 100});
    EXPECT_EQ(t->lineCount(), 1);
    EXPECT_FLOAT_EQ(t->preferredWidth(), font.measure(U"the ball is in play", 20));
    EXPECT_FLOAT_EQ(t->preferredHeight(), font.lineHeight(20));

    // Room for "aaa bb": the words move down whole.
    const float width = font.measure(U"aaa bb", 20);
    t->setText("aaa bbb ccc");
    t->getComponent<UiRect>()->setSize({width, 100});
    t->setWrap(true);
    const TextLayout& l = t->layout();
    ASSERT_EQ(l.lines.size(), 3u);
    auto lineText = [&](const TextLayout::Line& line) {
        return encodeUtf8(std::u32string_view(l.codepoints).substr(line.first, line.end - line.first));
    };
    EXPECT_EQ(lineText(l.lines[0]), "aaa ");
    EXPECT_EQ(lineText(l.lines[1]), "bbb ");
    EXPECT_EQ(lineText(l.lines[2]), "ccc");
    for (const auto& line : l.lines) EXPECT_LE(line.width, width);
    EXPECT_FLOAT_EQ(l.lines[0].width, font.measure(U"aaa", 20));  // the trailing space does not count
    EXPECT_FLOAT_EQ(t->preferredHeight(), 3 * font.lineHeight(20));
}

TEST_F(TextTest, LongWordsBreakInsideAndLineFeedsStartLines) {
    auto& font = *Font::defaultFont();
    Text* t = text("abcdefghij\nxy\n", {font.measure(U"abcd", 20) + 0.5f, 100});
    t->setWrap(true);
    const TextLayout& l = t->layout();
    // abcd / efgh / ij\n / xy\n / (empty last line)
    ASSERT_EQ(l.lines.size(), 5u);
    EXPECT_EQ(l.lines[0].end - l.lines[0].first, 4);
    EXPECT_EQ(l.lines[4].first, l.lines[4].end);
    // Each line's baseline one line height under the previous one.
    EXPECT_FLOAT_EQ(l.pens[4].y - l.pens[0].y, -font.lineHeight(20));
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    auto& font = *Font::defaultFont();
    const float w = font.measure(U"GO", 30);
    struct Case {
        TextAlign align;
        float firstPenX;  // in the element's frame: lower-left is (-200, -50)
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, -200}, {TextAlign::MiddleCenter, -w / 2}, {TextAlign::LowerRight, 200 - w}};
    Text* t = text("GO", {400, 100}, 30);
    for (const Case& c : cases) {
        t->setAlignment(c.align);
        EXPECT_FLOAT_EQ(t->layout().pens[0].x, c.firstPenX);
    }
    t->setAlignment(TextAlign::UpperLeft);
    EXPECT_FLOAT_EQ(t->layout().pens[0].y, 50 - font.ascent(30));
    t->setAlignment(TextAlign::LowerLeft);
    EXPECT_FLOAT_EQ(t->layout().pens[0].y, -50 + font.lineHeight(30) - font.ascent(30));
}

/// Moves every character right by its index on the line, like a letter-spacing effect.
class Spread : public Component, public TextMeshModifier {
public:
    int rebuilt = 0;
    void modifyMesh(std::vector<Vertex2D>& v) override {
        ++rebuilt;
        for (std::size_t i = 0; i < v.size(); ++i) v[i].pos.x += static_cast<float>(i / 6);
    }
};

TEST_F(TextTest, MeshHasSixVerticesPerCodepointAndModifiersReshapeIt) {
    Text* t = text(
        "ab\xff"
        "c",
        {400, 100});  // one invalid byte: shown as U+FFFD
    ASSERT_EQ(t->layout().codepoints, U"ab\uFFFDc");
    std::vector<Vertex2D> plain = t->mesh();
    ASSERT_EQ(plain.size(), 24u);
    for (int q = 0; q < 4; ++q) EXPECT_GT(plain[q * 6 + 1].pos.x, plain[q * 6].pos.x) << "quad " << q;

    auto* spread = t->gameObject().addComponent<Spread>();
    t->setMeshDirty();
    const auto& moved = t->mesh();
    EXPECT_FLOAT_EQ(moved[0].pos.x, plain[0].pos.x);
    EXPECT_FLOAT_EQ(moved[18].pos.x, plain[18].pos.x + 3);
    t->mesh();
    EXPECT_EQ(spread->rebuilt, 1);  // cached until something changes

    // Drawn: glyphs come from the font's atlas, in the text's colour, outline first.
    t->setColor({1, 0, 0, 0.5f});
    t->setEffect(TextEffect::Outline, {0, 0, 0, 1}, {2, 2});
    DrawList2D list;
    engine.service<Overlays2D>().build(list);
    ASSERT_FALSE(list.commands.empty());
    EXPECT_NE(list.commands.front().texture, nullptr);
    EXPECT_EQ(list.vertices.size(), 5u * 24u);
    EXPECT_EQ(list.vertices.front().color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(list.vertices.back().color, (Color{1, 0, 0, 0.5f}));
}

}  // namespace

namespace {

TEST(FontFallback, ChineseGlyphsComeFromTheChineseFontAndLatinStaysDejaVu) {
    Font& font = *Font::defaultFont();
    if (!std::filesystem::exists(Font::chineseFontPath())) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    auto dejavu = Font::fromFile(Font::defaultFontPath());  // the same file with no fallback
    ASSERT_FALSE(dejavu->hasGlyph(U'联'));
    // Without the fallback a Chinese character is the replacement glyph; with it, a glyph of its own
    // that is drawn (it has a picture) and is as wide as a square em, as CJK glyphs are.
    EXPECT_EQ(dejavu->advance(U'联', 40), dejavu->advance(kReplacementChar, 40));
    EXPECT_NEAR(font.advance(U'联', 40), 40, 2);
    const GlyphQuad cjk = font.glyph(U'联', 40);
    ASSERT_TRUE(cjk.page);
    EXPECT_GT(cjk.x1 - cjk.x0, 20);
    // Latin letters keep DejaVu's own metrics and pages.
    EXPECT_EQ(font.advance(U'A', 40), dejavu->advance(U'A', 40));
    EXPECT_NE(font.glyph(U'A', 40).page, cjk.page);
    // A codepoint neither font has still shows the replacement glyph.
    EXPECT_EQ(font.advance(U'\U0010FFFD', 40), dejavu->advance(kReplacementChar, 40));
}

TEST(FontFallback, AMissingFallbackFileIsLoggedOnceAndShowsTheReplacement) {
    LogCapture log;
    auto font = Font::fromFile(Font::defaultFontPath());
    font->setFallback("/nonexistent/font.ttc");
    EXPECT_EQ(font->advance(U'联', 30), font->advance(kReplacementChar, 30));
    EXPECT_EQ(font->advance(U'赛', 30), font->advance(kReplacementChar, 30));
    EXPECT_EQ(log.count("/nonexistent/font.ttc is missing"), 1);
}

}  // namespace

TEST_F(TextTest, BestFitShrinksALongLabelUntilItFitsAndLeavesAShortOneAlone) {
    Text* longLabel = text("EINSTELLUNGEN SPEICHERN", {200, 50}, 40);
    Text* shortLabel = text("OK", {200, 50}, 40);
    const float natural = longLabel->preferredWidth();
    ASSERT_GT(natural, 200);
    longLabel->setBestFit(true, 10);
    shortLabel->setBestFit(true, 10);
    EXPECT_LE(longLabel->preferredWidth(), 200);
    EXPECT_LT(longLabel->drawnSize(), 40);
    // The largest whole size that fits: one size up would overflow.
    EXPECT_GT(Font::defaultFont()->measure(decodeUtf8("EINSTELLUNGEN SPEICHERN"), longLabel->drawnSize() + 1), 200);
    EXPECT_EQ(shortLabel->drawnSize(), 40);
    EXPECT_EQ(longLabel->fontSize(), 40);  // the size asked for is kept
    // With a margin it keeps that much room on each side; a label that fits inside it is left alone.
    Text* margined = text("EINSTELLUNGEN SPEICHERN", {200, 50}, 40);
    margined->setBestFit(true, 10, 12);
    EXPECT_LE(margined->preferredWidth(), 200 - 24);
    EXPECT_GT(margined->preferredWidth(), 150);
    Text* roomy = text("OK", {200, 50}, 40);
    roomy->setBestFit(true, 10, 12);
    EXPECT_EQ(roomy->drawnSize(), 40);

    // Wrapped: it shrinks until all its lines fit the height too.
    Text* wrapped = text("Aktualisiere Spike Rally, um weiterzuspielen.", {300, 60}, 30);
    wrapped->setWrap(true);
    ASSERT_GT(wrapped->preferredHeight(), 60);
    wrapped->setBestFit(true, 8);
    EXPECT_LE(wrapped->preferredHeight(), 60);
    EXPECT_LE(wrapped->preferredWidth(), 300);

    // Never below its minimum, even when that still overflows; the mesh is baked at the drawn size.
    Text* huge = text("A VERY LONG LABEL THAT CANNOT FIT", {40, 50}, 40);
    huge->setBestFit(true, 12);
    EXPECT_EQ(huge->drawnSize(), 12);
    EXPECT_FALSE(huge->mesh().empty());
}
