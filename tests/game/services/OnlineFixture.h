// The game's online side against real HTTP on 127.0.0.1: the backend address is a setting the
// test points at its own server, the account's record lands in the real game state, and a
// stand-in menu counts the popups the version check asks for.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "RawHttpServer.h"
#include "game/services/AccountListener.h"
#include "game/services/ApiFunctions.h"
#include "game/services/FirebaseAl.h"
#include "game/shell/GameManager.h"
#include "game/shell/Persistence.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"
#include "platform/net/WebClient.h"

/// The main menu's side of the account: which popup each version check asked for.
class PopupRecorder : public platform::Component, public AccountListener {
public:
    std::vector<bool> checks;  ///< true: daily reward, false: forced update
    void onVersionChecked(bool sameVersion) override { checks.push_back(sameVersion); }
};

class OnlineFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Settings::set("backend", "");
        platform::Settings::set("push", "available");
        ApiFunctions::setGameState(&GameManager::accountSide());
        menu_ = platform::GameObject::create("Menu")->addComponent<PopupRecorder>();
        ApiFunctions::setMenu(menu_, *menu_);
        deviceId_ = platform::Device::deviceId();
    }
    void TearDown() override {
        platform::Settings::set("backend", "");
        platform::Settings::set("push", "available");
        GameFixture::TearDown();
    }

    void useBackend(const std::string& base) { platform::Settings::set("backend", base); }
    /// A raw server answering every request with `reply` (nullopt stalls), now the backend.
    testsupport::RawHttpServer& rawBackend(std::optional<std::string> reply) {
        raw_.emplace([reply](const testsupport::RawHttpServer::Request&) { return reply; });
        useBackend(raw_->url(""));
        return *raw_;
    }
    static std::string json(int status, const std::string& reason, const std::string& body) {
        return testsupport::RawHttpServer::reply(status, reason, "application/json", body);
    }

    /// An account component on its own object; it starts (and registers) in the next frame.
    ApiFunctions* addAccount() { return platform::GameObject::create("ApiFunctions")->addComponent<ApiFunctions>(); }
    FirebaseAl* addPush() { return platform::GameObject::create("FirebaseAl")->addComponent<FirebaseAl>(); }

    /// Frames until no request is in flight, resting up to 10 ms between frames for the sockets;
    /// a bound on the loop, not a time the test checks.
    void settle(int maxFrames = 2000) {
        frames(1);
        auto* client = platform::net::WebClient::find();
        for (int n = 0; client && client->inFlight() > 0 && n < maxFrames; ++n) {
            client->waitForActivity(0.01);
            frames(1);
        }
        ASSERT_TRUE(!client || client->inFlight() == 0) << "requests still in flight";
    }
    /// Requests the game started in this engine.
    static std::uint64_t requestsStarted() {
        auto* client = platform::net::WebClient::find();
        return client ? client->started() : 0;
    }
    std::string stored(const char* key) { return store().getString(key, ""); }

    /// A registration reply as the backend writes it.
    static std::string userReply(const std::string& version, const std::string& token = "null",
                                 const std::string& played = "0") {
        return R"({"message":"User found","error":false,"statusCode":200,"data":{"user":{"id":7,"name":"Player 7",)"
               R"("email":"","created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z","fcm_token":)" +
               token + R"(,"mobile_id":"dev","total_game_played":")" + played + R"("}},"version":")" + version + "\"}";
    }

    PopupRecorder* menu_ = nullptr;
    std::string deviceId_;
    std::optional<testsupport::RawHttpServer> raw_;
};
