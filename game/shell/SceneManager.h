// Scene loading for the game: the one switch from the loading scene to "MainGame".
#pragma once

#include <memory>
#include <string>

#include "game/shell/Singleton.h"
#include "platform/core/Scene.h"

class SceneManager : public Util::Singleton<SceneManager> {
public:
    void Init() override { m_SceneTag = 0; }
    int SceneTag() const { return m_SceneTag; }
    /// Starts loading the scene in single mode; it replaces the current one at the end of a frame.
    std::shared_ptr<platform::SceneLoad> LoadSceneAsync(const std::string& sceneName);
    void LoadScene(const std::string& sceneName);

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<SceneManager>;
    SceneManager() = default;
    int m_SceneTag = 0;
};
