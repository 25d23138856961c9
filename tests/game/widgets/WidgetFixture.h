// An engine with one canvas, the widgets' prefab builders and an empty settings store, fresh for
// each test; frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/shell/UiBuild.h"
#include "game/widgets/WidgetPrefabs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

// Gives widget tests a private world and steps it by hand. The store is opened and the settings
// cleared before the engine exists, and teardown destroys the engine before closing the store, so
// the engine lives wholly within the store's lifetime. The folder name joins process id and test
// name, which keeps parallel runs apart.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("spike-widgets-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        platform::Store::openShared(dir_ / platform::Store::kFileName);
        platform::Settings::clear();
        engine_ = std::make_unique<platform::Engine>();
        game::widgets::registerPrefabs();
        canvas_ = game::ui::canvas("Canvas", 0);
    }
    void TearDown() override {
        engine_.reset();
        platform::Settings::clear();
        platform::Store::closeShared();
        std::filesystem::remove_all(dir_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(1.0 / 60);
    }
    // Rounds to whole frames: 0.51 s is 31 frames, 0.25 s is 15. Several short waits can therefore
    // differ from one long wait by a frame.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    platform::Input& input() { return platform::Input::get(); }

    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
    platform::GameObject* canvas_ = nullptr;
};
