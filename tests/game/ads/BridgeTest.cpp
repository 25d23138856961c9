/*
 * Exercises both directions of the bridge between the game and its host app. Calls made on
 * AndroidControl are read back from the record that HostApp keeps, while messages given to
 * HostApp::deliver must reach the AndroidHelper component or be turned down with an error.
 */
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "game/ads/AndroidControl.h"
#include "game/ads/AndroidHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/host/HostApp.h"

namespace {

class BridgeTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The record is shared by the whole process, so calls from an earlier test would upset the
        // counts.
        platform::HostApp::clear();
    }
};

TEST_F(BridgeTest, OutboundCallsReachTheHostAsGiven) {
    auto& bridge = AndroidControl::Instance();
    bridge.CallAndroidUseToolsFunc("UseTools", "主页-点击联赛");
    bridge.CallAndroidFunc("isCatchAd", "", [] {});
    bridge.PlayShock(100);
    auto calls = platform::HostApp::calls();
    // A wrong count ends the test here, before the lines below index the list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "CallAndroidUseToolsFunc");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"UseTools", "主页-点击联赛"}));
    EXPECT_EQ(calls[1].args[0], "isCatchAd");
    EXPECT_EQ(calls[2].args, std::vector<std::string>{"100"});
}

TEST_F(BridgeTest, HostMessagesArriveByNameAndUnknownOnesAreRefused) {
    platform::GameObject::create("AndroidHelper")->addComponent<AndroidHelper>();
    platform::LogCapture log;
    std::string error;
    EXPECT_TRUE(platform::HostApp::deliver("AdSkipCallback", error)) << error;
    EXPECT_TRUE(log.contains("AndroidControl call Fail"));
    EXPECT_EQ(platform::HostApp::callCount(), 0u);  // a message only writes the log line

    int closed = 0;
    AndroidControl::Instance().AdCloseCallback = [&] { ++closed; };
    EXPECT_TRUE(platform::HostApp::deliver("AdCloseCallback", error));
    EXPECT_EQ(closed, 1);

    // A name that is not a host message must give false and an error that quotes it.
    EXPECT_FALSE(platform::HostApp::deliver("awake", error));
    EXPECT_NE(error.find("awake"), std::string::npos);
}

}  // namespace
