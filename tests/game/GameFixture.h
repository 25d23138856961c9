// A fresh game process for each test: an engine, an empty settings store in a temporary data
// folder, and no managers left over from the test before.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameEntry.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("spike-game-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        platform::setDataDir(dir_);
        platform::Store::openShared(dir_ / platform::Store::kFileName);
        engine_ = std::make_unique<platform::Engine>();
    }
    void TearDown() override {
        game::shutdown();
        engine_.reset();
        platform::Store::closeShared();
        std::filesystem::remove_all(dir_);
    }
    /// As a relaunch: the managers are forgotten and read the store again.
    void relaunch() {
        game::shutdown();
        platform::Store::closeShared();
        platform::Store::openShared(dir_ / platform::Store::kFileName);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(1.0 / 60);
    }
    platform::Store& store() { return platform::Store::shared(); }
    /// A fresh data folder is offered the first day's reward over the menu; a test of another
    /// screen leaves it for later, as a player can.
    void leaveDailyRewardForLater() {
        auto& ui = platform::UiSystem::get();
        if (!ui.viewShown("DailyReward")) return;
        auto r = ui.press("DailyReward.clickBack");
        ASSERT_TRUE(r.ok) << r.error;
        frames(3);
    }

    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};
