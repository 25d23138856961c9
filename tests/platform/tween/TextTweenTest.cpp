// Typed text: whole UTF-8 characters only, typing over an old text, markup tags kept whole.
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/tween/TextTween.h"

using namespace platform;
using tweentest::TweenTest;

// `from` is the old text being typed over, `typed` the number of characters already revealed, and
// `rich` says whether markup tags are kept out of that count.
struct TypedCase {
    const char* text;
    const char* from;
    std::size_t typed;
    bool rich;
    const char* expected;
};

class TypedText : public ::testing::TestWithParam<TypedCase> {};

// Strings are compared byte by byte, so a character cut in the middle would fail even if it looked
// right when printed.
TEST_P(TypedText, Reads) {
    const TypedCase c = GetParam();
    EXPECT_EQ(typedText(c.text, c.from, c.typed, c.rich), c.expected);
}

// Each typed character takes the place of one old character: "1,200" over "900" reads "1" + "00"
// after one, and after three the old text is used up. Once the whole new text is typed, the rest
// of the old one is dropped. Tags cost nothing: with 0 typed the opening tag is already there, and
// the closing one comes along with the last character before it. A broken sequence counts byte by
// byte, so three characters of the cut-off text end after its first stray byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedText,
    ::testing::Values(TypedCase{"h\xC3\xA9llo", "", 2, false, "h\xC3\xA9"},                  // é is two bytes
                      TypedCase{"\xE4\xB8\x96\xE7\x95\x8C!", "", 1, false, "\xE4\xB8\x96"},  // 世 is three
                      TypedCase{"\xF0\x9F\x8F\x90x", "", 1, false, "\xF0\x9F\x8F\x90"},      // four
                      TypedCase{"1,200", "900", 1, false, "100"},                            // typed over the old count
                      TypedCase{"1,200", "900", 3, false, "1,2"},
                      TypedCase{"12", "9000", 1, false, "1000"},  // the old tail shows while typing
                      TypedCase{"12", "9000", 2, false, "12"},    // and is gone once all is typed
                      TypedCase{"300", "3000", 3, false, "300"}, TypedCase{"5", "5000", 1, false, "5"},
                      TypedCase{"<b>1</b>", "9000", 1, true, "<b>1</b>"}, TypedCase{"<b>ab</b>c", "", 0, true, "<b>"},
                      TypedCase{"<b>ab</b>c", "", 1, true, "<b>a"}, TypedCase{"<b>ab</b>c", "", 2, true, "<b>ab</b>"},
                      TypedCase{"<b>ab</b>c", "", 2, false, "<b"},  // without rich text a tag is text
                      TypedCase{"a\xFF"
                                "b",
                                "", 2, false, "a\xFF"},                 // a stray byte is one character
                      TypedCase{"ab\xE4\xB8", "", 3, false, "ab\xE4"},  // cut-off character at the end
                      TypedCase{"abc", "", 9, false, "abc"}));

// With rich text off the tags count as well: 12 for the opening one, 3 for "1,2" and 8 for the
// closing one make 23.
TEST(TypedTextLength, CountsCharactersNotBytes) {
    EXPECT_EQ(visibleLength("h\xC3\xA9llo\xE4\xB8\x96", false), 6u);
    EXPECT_EQ(visibleLength("<color=#fff>1,2</color>", true), 3u);
    EXPECT_EQ(visibleLength("<color=#fff>1,2</color>", false), 23u);
}

TEST_F(TweenTest, TypeTextRevealsWholeCharactersUpToTheFullText) {
    auto* label = GameObject::create("label");
    const std::string full = "h\xC3\xA9llo\xE4\xB8\x96\xE7\x95\x8C";  // 7 characters, 11 bytes
    std::vector<std::string> shown;
    tween::typeText(
        *label, [&](const std::string& s) { shown.push_back(s); }, full, 1.0f);
    // Runs 0.2 s past the end, so that the last step is surely included and any extra calls after
    // it would show up in the count.
    advance(1.2);
    // ASSERT, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), full);
    // The eight allowed texts, from nothing to all 7 characters, in the order they must appear.
    std::vector<std::string> prefixes;
    for (std::size_t n = 0; n <= 7; ++n) prefixes.push_back(typedText(full, "", n, false));
    // Moves forward only, so a shorter text after a longer one is not found and runs off the end
    // of the list.
    std::size_t at = 0;
    for (const std::string& s : shown) {
        while (at < prefixes.size() && prefixes[at] != s) ++at;
        ASSERT_LT(at, prefixes.size()) << "not a whole-character prefix, or out of order: " << s;
    }
    // The search above would accept the same text twice in a row; this count rules that out. With
    // about 20 frames for 8 lengths, the setter must be skipped whenever the length has not
    // changed.
    EXPECT_EQ(shown.size(), 8u) << "each length handed over once, from empty to full";
}

// The new text is a prefix of the old one. With two characters typed the label reads "30" + "00",
// so the end is right only if the leftover 0 is dropped.
TEST_F(TweenTest, TypeTextOverALongerTextEndsWithTheNewTextAlone) {
    auto* counter = GameObject::create("coins");
    std::string shown;
    TypeTextOptions options;
    options.from = "3000";
    tween::typeText(
        *counter, [&](const std::string& s) { shown = s; }, "300", 0.5f, options);
    advance(0.8);
    EXPECT_EQ(shown, "300");
}
