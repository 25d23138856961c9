// The main menu, the hub of the game scene. Its registered instance `m_this` is how screens reach
// the match view. This holds the menu's match-time effects: the backdrop cross-fade when the ball
// catches fire, the expression bubble on a fire hit, the defeat marker above the opponent, the
// win effect and the camera shaker the smash uses.
#pragma once
#include <array>
#include <string>
#include "game/shell/ViewBase.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class SpriteRenderer;
}  // namespace platform

class MainGameView;
class CameraShark;

class MainMenuView : public ViewBase<MainMenuView> {
public:
    static inline platform::Ref<MainMenuView> m_this;
    static inline bool m_isInit = false;
    static inline bool m_isFirst = true;
    static inline const std::array<std::string, 4> m_expName1{"geng_01", "geng_03", "geng_05", "geng_08"};
    static inline const std::array<std::string, 4> m_expName2{"geng_02", "geng_05", "geng_06", "geng_07"};

    MainGameView* m_MainGameView = nullptr;
    CameraShark* m_CameraShark = nullptr;
    int m_viewInd = 0;                          ///< backdrop layer in front: 0 m_bg1, 1 m_bg2
    platform::SpriteRenderer* m_bg1 = nullptr;
    platform::SpriteRenderer* m_bg2 = nullptr;
    int m_bgInd1 = 0;                           ///< picture number on m_bg1
    int m_bgInd2 = 1;                           ///< picture number on m_bg2
    platform::SpriteRenderer* m_expImg = nullptr;  ///< the expression bubble
    platform::GameObject* m_expFailImg = nullptr;  ///< the defeat marker
    platform::GameObject* m_winEf = nullptr;       ///< the win effect

    void changeView();
    void showExpress(int state);
    void showFailExpress(int state);

    /// The live menu, or nullptr.
    static MainMenuView* get() { return m_this.get(); }

    void awake() override;
    void start() override;
    const platform::MethodTable& methods() const override;
};
