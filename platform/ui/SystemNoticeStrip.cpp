/*
 * Turns the current system notices into one line of text on a band, building the objects on the
 * first notice and destroying them when none are left. refresh() is meant to be called over and
 * over: it compares the notices' version with the one it last handled and returns early when
 * nothing changed. Later changes reuse the objects and only replace the text.
 */
#include "platform/ui/SystemNoticeStrip.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SystemNotice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiView.h"

namespace platform {

void SystemNoticeStrip::refresh() {
    const std::uint64_t now = SystemNotice::version();
    // The second test compares what exists with what should: a strip that has gone while notices
    // remain is built again, although the version is the same.
    if (now == version_ && (root_.get() != nullptr) == wanted_) return;
    version_ = now;
    const auto notices = SystemNotice::current();
    wanted_ = !notices.empty();
    if (notices.empty()) {
        if (GameObject* o = root_.get()) {
            o->setActive(false);
            destroy(o);
        }
        // text_ is a plain pointer into the strip's objects, so it is cleared together with root_.
        root_ = nullptr;
        text_ = nullptr;
        return;
    }
    std::string line;
    for (const auto& n : notices) {
        // The same words from two sources are said once.
        if (line.find(n.second) != std::string::npos) continue;
        if (!line.empty()) line += "  ·  ";
        line += n.second;
    }
    if (!root_.get()) {
        auto* root = GameObject::create("SystemNotice");
        dontDestroyOnLoad(root);
        root->addComponent<Canvas>()->setSortOrder(kSortOrder);
        root->addComponent<UiView>()->setViewName("SystemNotice");
        auto* band = GameObject::create("Band", &root->transform());
        auto* rect = band->addComponent<UiRect>();
        // Anchors and pivot on the top edge hang the band from it: in the 720 high frame it covers
        // y 676 to 720.
        rect->setAnchors({0, 1}, {1, 1});
        rect->setPivot({0.5f, 1});
        rect->setSize({0, kHeight});
        auto* back = band->addComponent<Image>();
        back->setColor(Color::hex(0x8a1c1c, 0.9f));
        back->setRaycastTarget(false);
        auto* label = GameObject::create("Text", &band->transform());
        label->addComponent<UiRect>()->stretch();
        text_ = label->addComponent<Text>();
        text_->setFontSize(26);
        text_->setAlignment(TextAlign::MiddleCenter);
        text_->setRaycastTarget(false);
        root_ = root;
    }
    text_->setText(line);
}

}  // namespace platform
