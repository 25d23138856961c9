// Any file text, read as a prefab descriptor, a sprite recipe or a sound recipe (the first byte
// says which): the reader answers a prefab, a sprite or a clip, or says why not; never crashes.
// What it accepts is within the content limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentLimits.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SoundRecipe.h"
#include "platform/assets/SpriteRecipe.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool quiet = [] {
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string why;
    switch (data[0] % 3) {
        case 0: {
            auto prefab = platform::readPrefabDescriptor("fuzz", text, why);
            if (!prefab && why.empty()) std::abort();
            if (prefab && !platform::limits::descriptorWithin(prefab->params(), why)) std::abort();
            break;
        }
        case 1: {
            nlohmann::json recipe;
            if (!platform::limits::parseDescriptorText(text, recipe, why)) break;
            // Large honest pictures take long to paint; the fuzzer looks for faults, not for them.
            if (recipe.is_object() && recipe.contains("size") && recipe["size"].is_array() &&
                recipe["size"].size() == 2 && recipe["size"][0].is_number() && recipe["size"][1].is_number() &&
                recipe["size"][0].get<double>() * recipe["size"][1].get<double>() > 256.0 * 256.0)
                break;
            auto sprite = platform::drawSpriteRecipe(recipe, "fuzz", why);
            if (!sprite && why.empty()) std::abort();
            if (sprite && (sprite->texture->width() > platform::kMaxSpriteSide ||
                           sprite->texture->height() > platform::kMaxSpriteSide))
                std::abort();
            break;
        }
        default: {
            nlohmann::json recipe;
            if (!platform::limits::parseDescriptorText(text, recipe, why)) break;
            if (recipe.is_object()) recipe["sampleRate"] = 8000;  // the lowest rate: the same parts, sooner
            auto clip = platform::synthesiseSound(recipe, "fuzz", why);
            if (!clip && why.empty()) std::abort();
            if (clip && clip->frames() > static_cast<std::size_t>(platform::kMaxSoundSeconds * 8000) + 1) std::abort();
            break;
        }
    }
    return 0;
}
