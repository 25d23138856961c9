/*
 * Turns each outgoing call into one HostApp record, made of a method name and a list of text
 * arguments, and lets incoming host messages run whichever callback slot is filled. The two
 * directions do not meet: callbacks passed to CallAndroidFunc are not stored in the slots, so a
 * record does not lead to one by itself. PlayShock also acts on the local device, through the
 * gamepad. The method table at the end makes part of these operations callable by name.
 */
#include "game/ads/AndroidControl.h"

#include "game/shell/GameManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/sdk/host/HostApp.h"

using platform::HostApp;

void AndroidControl::Init() {
    // Repeated calls leave the flag as it is, so Init may run more than once.
    if (!m_IsInit) m_IsInit = true;
}

// The three overloads differ only in how many callbacks they take and record the same two
// arguments. The callbacks are unnamed because none is kept or run.
void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, const Callback&,
                                     const Callback&, const Callback&) {
    HostApp::record("CallAndroidFunc", {funcName, para});
}
void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, const Callback&,
                                     const Callback&) {
    HostApp::record("CallAndroidFunc", {funcName, para});
}
void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, const Callback&) {
    HostApp::record("CallAndroidFunc", {funcName, para});
}
void AndroidControl::CallAndroidStartMissionFunc(const std::string& funcName, const std::string& para) {
    HostApp::record("CallAndroidStartMissionFunc", {funcName, para});
}
void AndroidControl::CallAndroidEndMissionFunc(const std::string& funcName, const std::string& para, bool isWin,
                                               const std::string& failPara) {
    // The record holds text only, so a win goes out as "true" and a loss as "false", between para
    // and failPara.
    HostApp::record("CallAndroidEndMissionFunc", {funcName, para, isWin ? "true" : "false", failPara});
}
void AndroidControl::CallAndroidUseToolsFunc(const std::string& funcName, const std::string& para) {
    HostApp::record("CallAndroidUseToolsFunc", {funcName, para});
}
void AndroidControl::CallAndroidSkipMarketFunc(const std::string& funcName) {
    HostApp::record("CallAndroidSkipMarketFunc", {funcName});
}
void AndroidControl::PlayShock(int val) {
    HostApp::record("PlayShock", {std::to_string(val)});
    // Where a phone would buzz, a gamepad rumbles: as long as the vibration switch is on. A
    // smash (100 ms) shakes harder than a pass (30 ms).
    const UserInfo* user = GameManager::Instance().m_UserInfo;
    // Without a profile there is no rumble, though the record is still made. A val of 100 gives
    // strength 0.8 and 99 gives 0.4.
    if (user && user->YaoState) platform::Input::get().rumble(val >= 100 ? 0.8f : 0.4f, val);
}

void AndroidControl::SkipCallback() {
    platform::Log::info("AndroidControl call Fail");
    // Calling an empty std::function throws std::bad_function_call, so an unfilled slot is skipped
    // here and in the two methods below.
    if (AdSkipCallback) AdSkipCallback();
}
void AndroidControl::CloseCallback() {
    if (AdCloseCallback) AdCloseCallback();
}
void AndroidControl::ReadyCallback() {
    if (AdReadyCallback) AdReadyCallback();
}

const platform::MethodTable& AndroidControl::methods() const {
    // Only the text-argument operations; the console cannot hand over callbacks.
    static const platform::MethodTable table(
        Exposed::methods(),
        {
            platform::method("Init", &AndroidControl::Init),
            platform::method("CallAndroidStartMissionFunc", &AndroidControl::CallAndroidStartMissionFunc),
            platform::method("CallAndroidEndMissionFunc", &AndroidControl::CallAndroidEndMissionFunc),
            platform::method("CallAndroidUseToolsFunc", &AndroidControl::CallAndroidUseToolsFunc),
            platform::method("CallAndroidSkipMarketFunc", &AndroidControl::CallAndroidSkipMarketFunc),
            platform::method("PlayShock", &AndroidControl::PlayShock),
            platform::method("SkipCallback", &AndroidControl::SkipCallback),
            platform::method("CloseCallback", &AndroidControl::CloseCallback),
            platform::method("ReadyCallback", &AndroidControl::ReadyCallback),
            platform::method("CompleteCallback", &AndroidControl::CompleteCallback),
            platform::method("ErrorCallback", &AndroidControl::ErrorCallback),
        });
    return table;
}
