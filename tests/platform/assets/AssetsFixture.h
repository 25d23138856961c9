// A throw-away resource folder for the loader tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Resources.h"

namespace assetstest {

class ResourceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite name, test name and process id go into the folder's name, so tests running
        // side by side in separate processes do not wipe each other's files.
        base_ = std::filesystem::temp_directory_path() / (std::string("spike-assets-") + info->test_suite_name() + "-" +
                                                          info->name() + "-" + std::to_string(::getpid()));
        // A run that died before TearDown may have left a folder of the same name.
        std::filesystem::remove_all(base_);
        // The root sits one level below base_, so a file written with "../" lands outside the
        // resource folder yet still inside what TearDown removes.
        root_ = base_ / "assets";
        std::filesystem::create_directories(root_);
        platform::Resources::setRoot(root_);
    }
    void TearDown() override {
        platform::Resources::setRoot({});
        std::filesystem::remove_all(base_);
    }
    /// Writes `text` to `rel` under the resource folder (or beside it, with "../").
    void write(const std::string& rel, const std::string& text) {
        const auto p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path base_, root_;
};

}  // namespace assetstest
