// A picture that carries words: the sprite variants for the five languages, swapped in once when
// the picture starts. On a UI image the variant is shown as its override sprite at the sprite's
// own size; otherwise on the object's sprite renderer. An empty variant keeps the picture.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/gfx/Texture.h"

namespace platform {
class Image;
class SpriteRenderer;
}  // namespace platform

class SpriteLanguage : public platform::Component {
public:
    platform::Image* m_image = nullptr;
    platform::SpriteRenderer* m_render = nullptr;
    std::shared_ptr<platform::Sprite> m_DefaultSp;
    std::shared_ptr<platform::Sprite> m_ChineseSp, m_EnglishSp, m_EstonianSp, m_FrenchSp, m_GermanSp;

    /// Fills the variants from resource paths: `path` + "_zh", "_en", "_et", "_fr", "_de", each left
    /// empty when the resource folder has no such picture.
    void loadVariants(const std::string& path);

    void start() override;
    void changeSp();
    void doChange(const std::shared_ptr<platform::Sprite>& sp);
    void InitEventListener() {}
    void RemoveEventListener() {}

    const platform::MethodTable& methods() const override;
};
