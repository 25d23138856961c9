// The shop's ball pictures (also shown by the win screen and the prize panel): every ball has one,
// and it shows that ball in the colours of its model, not some other ball's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "game/prefabs/GamePrefabs.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/BallPics.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

Rgb rgbOf(const platform::Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// What a ball model shows: its sphere's pattern on the half that faces the camera at rest (the
/// sphere mesh puts texture column 0.75 of the width at -z), and the colours of its own shapes.
struct ModelColours {
    std::map<Rgb, int> front;  // pattern pixels per colour
    int frontPixels = 0;
    std::set<Rgb> all;  // the pattern's colours (not the blends along its edges) and the shapes'
};

ModelColours modelColours(platform::GameObject& ball) {
    ModelColours m;
    platform::GameObject* nor = nullptr;
    for (platform::Transform* child : ball.transform().children())
        if (child->gameObject().name() == "NorBall") nor = &child->gameObject();
    if (!nor) return m;
    for (platform::MeshRenderer* mesh : nor->getComponentsInChildren<platform::MeshRenderer>()) {
        if (!mesh->texture) {
            m.all.insert(rgbOf(mesh->color));
            continue;
        }
        const platform::Texture& t = *mesh->texture;
        std::map<Rgb, int> everywhere;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const Rgb c = rgbOf(t.pixel(x, y));
                ++everywhere[c];
                if (x >= t.width() / 2) {
                    ++m.front[c];
                    ++m.frontPixels;
                }
            }
        for (const auto& [c, count] : everywhere)
            if (count * 200 >= t.width() * t.height()) m.all.insert(c);
    }
    return m;
}

class BallPictureTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::prefabs::registerAll();
    }
};

TEST_F(BallPictureTest, EveryBallHasAPictureInItsModelsColours) {
    std::set<std::uint64_t> pictures;
    for (int ind = 0; ind < 28; ++ind) {
        char prefabPath[32];
        std::snprintf(prefabPath, sizeof prefabPath, "Prefab/Game/ball_%02d", ind + 1);
        const std::string picturePath = BallPics::path(ind);
        SCOPED_TRACE(picturePath);
        auto sprite = platform::Resources::loadSprite(picturePath);
        ASSERT_TRUE(sprite && sprite->texture);
        auto prefab = ResourcesLoad::Load<platform::Prefab>(prefabPath);
        ASSERT_TRUE(prefab);
        platform::GameObject* ball = prefab->instantiate(nullptr);
        ASSERT_TRUE(ball);
        const ModelColours model = modelColours(*ball);
        platform::destroy(ball);
        ASSERT_GT(model.frontPixels, 0);

        // Every solid pixel is one of the model's colours, or one darkened by the picture's rim;
        // only the blends along edges between two colours are neither.
        const platform::Texture& t = *sprite->texture;
        std::map<Rgb, int> shown;  // solid pixels per model colour
        int solid = 0, foreign = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const platform::Color p = t.pixel(x, y);
                if (p.a < 0.999f) continue;
                ++solid;
                const Rgb c = rgbOf(p);
                bool matched = false;
                for (const Rgb& m : model.all) {
                    const Rgb rim{m.r * 78 / 100, m.g * 78 / 100, m.b * 78 / 100};
                    if (near(c, m, 3)) ++shown[m];
                    matched = matched || near(c, m, 3) || near(c, rim, 4);
                }
                if (!matched) ++foreign;
            }
        ASSERT_GT(solid, t.width() * t.height() / 3) << "a ball fills most of its picture";
        EXPECT_LT(foreign, solid / 5) << "colours the model does not have";
        // Each colour covering a fifth of the model's face shows in the picture too.
        for (const auto& [colour, count] : model.front) {
            if (count * 5 < model.frontPixels) continue;
            EXPECT_GE(shown[colour] * 100, solid)
                << "colour " << colour.r << "," << colour.g << "," << colour.b << " is missing";
        }
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the pixels
        for (std::uint8_t byte : t.pixels()) hash = (hash ^ byte) * 1099511628211ull;
        EXPECT_TRUE(pictures.insert(hash).second) << "the same picture as another ball";
    }
}

}  // namespace
