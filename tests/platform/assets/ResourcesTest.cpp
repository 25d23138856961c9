/*
 * Exercises the resource loader against files that each test writes into its own temporary folder.
 * Tests ask for a path without its extension and a type, then check the asset or the null that
 * comes back, and the log text that explains a failure. They cover caching, warming up, refused
 * paths, which file wins when two share a path, content limits and the choice of root folder. The
 * last test leaves the temporary folder aside and loads the assets in the source tree.
 */
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdlib>

#include "AssetsFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;
using assetstest::ResourceFolder;

namespace {

const char* kSquare = R"({"size": [4, 4], "background": "red"})";
const char* kBeep = R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})";

using ResourcesTest = ResourceFolder;

// Five bad requests are repeated three times, fifteen loads in all, yet each message may appear
// once. The path alone is not the key: Texture/square is asked for as two wrong types and logs a
// line for each.
TEST_F(ResourcesTest, MissingOrWrongTypedIsEmptyAndLogsOncePerPath) {
    write("Texture/square.sprite.json", kSquare);
    write("Audio/beep.sound.json", kBeep);
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Resources::load<Sprite>("Texture/nothing"));
        EXPECT_FALSE(Resources::load<AudioClip>("Texture/square"));
        EXPECT_FALSE(Resources::load<Prefab>("Audio/beep"));
        EXPECT_FALSE(Resources::load<TextAsset>("Texture/square"));
        EXPECT_FALSE(Resources::load<Texture>("Audio/beep"));
    }
    EXPECT_EQ(log.count("Resource not found: Texture/nothing (Sprite)"), 1);
    EXPECT_EQ(log.count("Resource Texture/square is a Sprite, not a AudioClip"), 1);
    EXPECT_EQ(log.count("Resource Audio/beep is a AudioClip, not a Prefab"), 1);
    EXPECT_EQ(log.count("Resource Texture/square is a Sprite, not a TextAsset"), 1);
    // A Texture request is answered through the sprite at that path, so the message names Sprite
    // as the wanted type.
    EXPECT_EQ(log.count("Resource Audio/beep is a AudioClip, not a Sprite"), 1);
    EXPECT_TRUE(Resources::load<Sprite>("Texture/square"));  // the right type still loads

    write("Shared/coin.sprite.json", kSquare);
    write("Shared/coin.sound.json", kBeep);
    // Two files may share one path when their kinds differ. The vectors are compared in order, so
    // Sprite has to come before AudioClip.
    EXPECT_EQ(Resources::kindsAt("Shared/coin"),
              (std::vector<ResourceKind>{ResourceKind::Sprite, ResourceKind::AudioClip}));
    EXPECT_TRUE(Resources::kindsAt("Texture/nothing").empty());
    EXPECT_TRUE(Resources::kindsAt("../Texture/square").empty());
}

TEST_F(ResourcesTest, WarmingUpMakesEveryPictureAndSoundAheadOfNeed) {
    write("Texture/a.sprite.json", kSquare);
    write("Texture/b.sprite.json", kSquare);
    write("Audio/beep.sound.json", kBeep);
    write("Text/notes.txt", "hello");
    const auto a = Resources::load<Sprite>("Texture/a");
    ASSERT_TRUE(a);
    // Loading a sprite does not paint its picture; that work waits until something needs it or
    // warmUp gets to it.
    EXPECT_FALSE(a->texture->painted());
    // With no time to spare each call still makes one, so it always gets there.
    int calls = 1;
    while (!Resources::warmUp(0)) ++calls;
    // The call that ends the loop is counted by the starting 1, so 4 means three calls returned
    // false and the fourth returned true.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(a->texture->painted());
    EXPECT_TRUE(Resources::load<Sprite>("Texture/b")->texture->painted());
    EXPECT_TRUE(Resources::load<AudioClip>("Audio/beep")->made());
    EXPECT_TRUE(Resources::warmUp(0));  // done stays done
    Resources::clearCache();            // a fresh cache is warmed afresh
    // After clearCache the path gives a new sprite whose texture is unpainted again, although the
    // old one was painted.
    EXPECT_FALSE(Resources::load<Sprite>("Texture/a")->texture->painted());
    EXPECT_TRUE(Resources::warmUp(1));
    EXPECT_TRUE(Resources::load<Sprite>("Texture/a")->texture->painted());
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRefused) {
    // The file really exists one level above the root, so a loader that followed "../secret" would
    // find it and the test would fail.
    std::ofstream(base_ / "secret.txt") << "outside";
    write("ok.txt", "inside");
    LogCapture log;
    for (const char* path :
         {"../secret", "a/../../secret", "..\\secret", "/etc/hostname", "\\secret", "C:/secret", ""}) {
        EXPECT_FALSE(Resources::load<TextAsset>(path)) << path;
        EXPECT_FALSE(Resources::isSafePath(path)) << path;
    }
    // Seven paths are tried and at least six refusals are required, which leaves room for one of
    // them to be turned down without this message.
    EXPECT_GE(log.count("Resource path refused"), 6);
    // Dots inside a longer name are harmless: "b..c", "..x" and "..." are ordinary folder names,
    // and just a part that is exactly ".." climbs out.
    for (const char* path : {"ok", "a/b..c/d", "..x/y", "x/.../y"}) EXPECT_TRUE(Resources::isSafePath(path)) << path;
    ASSERT_TRUE(Resources::load<TextAsset>("ok"));
    EXPECT_EQ(Resources::load<TextAsset>("ok")->text(), "inside");
}

TEST_F(ResourcesTest, CachesAndReloadsAfterClear) {
    write("Texture/square.sprite.json", kSquare);
    auto a = Resources::load<Sprite>("Texture/square");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, Resources::load<Sprite>("Texture/square"));
    // The sprite and the bare texture request share one texture object, so the picture is not held
    // twice.
    EXPECT_EQ(a->texture, Resources::load<Texture>("Texture/square"));
    EXPECT_EQ(a->name, "square");
    Resources::clearCache();
    auto b = Resources::load<Sprite>("Texture/square");
    ASSERT_TRUE(b);
    // The first sprite is still held by a, so its address cannot be reused and different pointers
    // prove that a new object was made.
    EXPECT_NE(a, b);
}

TEST_F(ResourcesTest, PngAndWavWinOverRecipes) {
    write("Texture/square.sprite.json", kSquare);
    const unsigned char green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // Two by two pixels of four bytes each, hence the row stride of 8. The recipe beside it is 4 x
    // 4 and red, so width 2 and a green pixel can come just from the PNG.
    ASSERT_TRUE(stbi_write_png((root_ / "Texture/square.png").c_str(), 2, 2, 4, green, 8));
    auto s = Resources::load<Sprite>("Texture/square");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->texture->width(), 2);
    EXPECT_EQ(s->texture->pixel(1, 1), Color(0, 1, 0, 1));

    write("Audio/beep.sound.json", kBeep);
    // 8 kHz mono, 3 frames.
    std::string wav = std::string("RIFF") + std::string("\x2a\0\0\0", 4) + "WAVEfmt " +
                      std::string("\x10\0\0\0\1\0\1\0", 8) + std::string("\x40\x1f\0\0\x80\x3e\0\0\2\0\x10\0", 12) +
                      "data" + std::string("\6\0\0\0\1\0\2\0\3\0", 10);
    // The explicit lengths given to std::string above keep the zero bytes, which would otherwise
    // end the text. Numbers are little-endian: 40 1f is 8000 frames a second, 80 3e is 16000 bytes
    // a second, and the 6 data bytes are three 16-bit samples, 1, 2 and 3.
    write("Audio/beep.wav", wav);
    auto clip = Resources::load<AudioClip>("Audio/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(clip->name(), "beep");
}

// Each file breaks at a different stage: picture decoding, JSON parsing, an unknown value in a
// sound recipe, and a required key that a prefab lacks.
TEST_F(ResourcesTest, BrokenFilesAreEmptyWithTheReason) {
    write("Texture/bad.png", "not a png");
    write("Texture/torn.sprite.json", "{\"size\": [4,");
    write("Audio/wrong.sound.json", R"({"parts": [{"wave": "kazoo", "duration": 1}]})");
    write("Prefab/nobuilder.prefab.json", R"({"params": {}})");
    LogCapture log;
    EXPECT_FALSE(Resources::load<Sprite>("Texture/bad"));
    EXPECT_FALSE(Resources::load<Sprite>("Texture/torn"));
    EXPECT_FALSE(Resources::load<AudioClip>("Audio/wrong"));
    EXPECT_FALSE(Resources::load<Prefab>("Prefab/nobuilder"));
    EXPECT_TRUE(log.contains("Texture/bad (bad.png) failed to load"));
    EXPECT_TRUE(log.contains("torn.sprite.json) failed to load: not valid JSON"));
    EXPECT_TRUE(log.contains("unknown wave \"kazoo\""));
    EXPECT_TRUE(log.contains("a prefab needs {\"builder\""));
}

TEST_F(ResourcesTest, FilesOverTheContentLimitsAreRefusedWithTheReason) {
    // Joins n copies with commas, ready to sit inside a JSON array: repeat("0", 3) gives 0,0,0.
    auto repeat = [](const std::string& item, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out;
    };
    // A picture's header says 12000 x 12000: refused before anything is decoded.
    std::string png = "\x89PNG\r\n\x1a\n";
    // Width and height are big-endian 00 00 2e e0, which is 12000. The file stops after this
    // header with no pixel data, so the size message can come from the header alone.
    png += std::string("\0\0\0\x0d", 4) + "IHDR" + std::string("\0\0\x2e\xe0\0\0\x2e\xe0\x08\x06\0\0\0", 13) +
           std::string(4, '\0');
    write("Texture/huge.png", png);
    struct Case {
        const char* path;
        std::string file;
        const char* why;
    };
    // Each entry is a file and a piece of the message it must cause. Most are small on disk but
    // ask for too much work, such as a count of 1000000000; the padded sprite is itself too big,
    // with 2 << 20 = 2097152 characters of filler against 1048576.
    const std::vector<Case> cases = {
        {"Prefab/stripes.prefab.json",
         R"({"builder":"ball","params":{"pattern":{"type":"stripes","count":1000000000}}})",
         "pattern.count is 1000000000, outside 0..64"},
        {"Prefab/long.prefab.json", R"({"builder":"ball","params":{"features":[)" + repeat("0", 5000) + "]}}",
         "features has 5000 entries"},
        {"Texture/many.sprite.json",
         R"({"size":[8,8],"shapes":[)" + repeat(R"({"type":"circle","center":[1,1],"radius":1})", 5000) + "]}",
         "5000 shapes, over the limit of 4096"},
        {"Texture/poly.sprite.json",
         R"({"size":[8,8],"shapes":[{"type":"polygon","points":[)" + repeat("[1,1]", 2000) + "]}]}",
         "polygon has 2000 points"},
        {"Texture/stops.sprite.json",
         R"({"size":[8,8],"shapes":[{"type":"rect","rect":[0,0,8,8],"fill":{"linear":[[0,0],[8,0]],"stops":[)" +
             repeat(R"([0,"red"])", 100) + "]}}]}",
         "a gradient has 100 stops"},
        {"Audio/parts.sound.json",
         R"({"parts":[)" + repeat(R"({"wave":"sine","frequency":440,"duration":0.01})", 100) + "]}",
         "100 parts, over the limit of 64"},
        {"Audio/notes.sound.json", R"({"parts":[{"wave":"sine","notes":[)" + repeat(R"(["A4",0.001])", 5000) + "]}]}",
         "5000 notes, over the limit of 4096"},
        {"Texture/deep.sprite.json", std::string(100, '[') + std::string(100, ']'), "nested deeper than 32"},
        {"Texture/big.sprite.json", R"({"size":[8,8],"pad":")" + std::string(2 << 20, 'x') + "\"}",
         "over the limit of 1048576"},
        {"Texture/huge.png", png, "12000 x 12000 pixels, over the limit of 4096 on a side"},
    };
    for (const Case& c : cases) write(c.path, c.file);
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        // Cuts at the first dot, so "Texture/many.sprite.json" becomes "Texture/many", the form
        // that load expects. This relies on the folder names above having no dots.
        path = path.substr(0, path.find('.'));
        // The file must be asked for as its own kind, or the log would complain of a wrong type
        // and not give the reason under test.
        if (std::string(c.path).find(".prefab") != std::string::npos) EXPECT_FALSE(Resources::load<Prefab>(path));
        else if (std::string(c.path).find("Audio/") == 0) EXPECT_FALSE(Resources::load<AudioClip>(path));
        else EXPECT_FALSE(Resources::load<Sprite>(path));
        EXPECT_TRUE(log.contains(c.why)) << "the log says why";
    }
}

TEST_F(ResourcesTest, TextAssetsAndLetterCase) {
    write("Data/table.csv", "UniqueID,AudioType\nclaim,2\n");
    write("Texture/Ui/Help/point_1.sprite.json", kSquare);
    ASSERT_TRUE(Resources::load<TextAsset>("Data/table"));
    EXPECT_EQ(Resources::load<TextAsset>("Data/table")->text(), "UniqueID,AudioType\nclaim,2\n");
    EXPECT_TRUE(Resources::load<Sprite>("Texture/UI/Help/point_1"));  // the folder is spelt "Ui"
}

TEST_F(ResourcesTest, TheEnvironmentNamesTheFolder) {
    const char* before = std::getenv("SPIKE_RALLY_ASSETS");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    write("found.txt", "here");
    setenv("SPIKE_RALLY_ASSETS", root_.c_str(), 1);
    // An empty root drops the folder set by SetUp, which lets the environment variable decide.
    Resources::setRoot({});
    EXPECT_EQ(Resources::root(), root_);
    EXPECT_TRUE(Resources::load<TextAsset>("found"));
    if (before) setenv("SPIKE_RALLY_ASSETS", saved.c_str(), 1);
    else unsetenv("SPIKE_RALLY_ASSETS");
}

// A plain TEST without the fixture, so it sets the root itself and resets it at the end.
TEST(ShippedAssets, EveryResourceInTheFolderLoads) {
    Resources::setRoot(SPIKE_SOURCE_DIR "/assets");
    const auto all = Resources::catalogue();
    EXPECT_FALSE(all.empty());
    LogCapture log;
    for (const auto& e : all) {
        // Starts false, so a kind that has no case in the switch counts as a failure.
        bool loaded = false;
        switch (e.kind) {
            case ResourceKind::Sprite: loaded = Resources::load<Sprite>(e.path) != nullptr; break;
            case ResourceKind::AudioClip: loaded = Resources::load<AudioClip>(e.path) != nullptr; break;
            case ResourceKind::Prefab: loaded = Resources::load<Prefab>(e.path) != nullptr; break;
            case ResourceKind::TextAsset: loaded = Resources::load<TextAsset>(e.path) != nullptr; break;
        }
        EXPECT_TRUE(loaded) << e.path;
    }
    EXPECT_FALSE(log.containsLevel(LogLevel::Error, "Resource"));
    Resources::setRoot({});
}

}  // namespace
