// The UI sandbox: one screen with a panel that slides in, a button, a box that pops in, a radial
// countdown ring, a slider that fills over time and a paged row turned by dragging. Tests build it
// and drive it through the real input path; a screenshot scenario can load it as a scene.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace uisandbox {

/// A row of pages moved along x: a drag longer than `minDrag` turns one page in the drag's
/// direction (never past the ends), a shorter one snaps back.
class PagedRow : public platform::Component, public platform::DragReceiver {
public:
    platform::UiRect* content = nullptr;
    float pageWidth = 300;
    int pageCount = 4;
    float minDrag = 5;
    int page() const { return page_; }
    bool turning() const { return turning_; }
    std::vector<int> pagesShown;  ///< every page the row settled on

    void onBeginDrag(const platform::PointerEvent& e) override;
    void onDrag(const platform::PointerEvent& e) override {}
    void onEndDrag(const platform::PointerEvent& e) override;

private:
    void moveTo(int page, float seconds);
    float beginX_ = 0;
    int page_ = 0;
    bool turning_ = false;
};

/// The screen's logic: what its button and countdown call by name.
class SandboxView : public platform::Component {
public:
    platform::UiRect* panel = nullptr;
    platform::UiRect* popup = nullptr;
    platform::Image* ring = nullptr;
    platform::Slider* slider = nullptr;
    platform::Text* status = nullptr;
    platform::Button* start = nullptr;
    PagedRow* row = nullptr;
    int clicks = 0;

    /// Slide the panel in, pop the box in, start the countdown and the slider.
    void playEf();
    void clickStart();
    void countdownEnd();
    const platform::MethodTable& methods() const override;
};

/// Builds the sandbox under a new canvas and plays its entry animation.
SandboxView* buildUiSandbox();
/// Registers it as the scene "UiSandbox".
void registerUiSandboxScene(platform::Engine& engine);

inline constexpr float kCountdownSeconds = 10;
inline constexpr float kPanelX = 240;  ///< where the panel settles

}  // namespace uisandbox
