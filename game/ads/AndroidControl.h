// The game's channel to the phone's host application: analytics events, the ad poll, the back
// key, the store page and the haptic pulse. Every call returns at once; nobody waits for the host.
// The host here records what it is told (platform::HostApp), so tests and `dump bridge` see it.
#pragma once

#include <functional>
#include <string>

#include "game/shell/ControlsBase.h"

class AndroidControl : public ControlsBase<AndroidControl> {
public:
    using Callback = std::function<void()>;

    bool m_IsInit = false;
    // Slots the host's messages would call back; nothing in the game sets them.
    Callback AdCompleteCallback, AdSkipCallback, AdCloseCallback, AdErrorCallback, AdReadyCallback;

    void Init();

    void CallAndroidFunc(const std::string& funcName, const std::string& para, const Callback& complete,
                         const Callback& close, const Callback& error);
    void CallAndroidFunc(const std::string& funcName, const std::string& para, const Callback& complete,
                         const Callback& error);
    void CallAndroidFunc(const std::string& funcName, const std::string& para, const Callback& ready);
    void CallAndroidStartMissionFunc(const std::string& funcName, const std::string& para);
    void CallAndroidEndMissionFunc(const std::string& funcName, const std::string& para, bool isWin,
                                   const std::string& failPara);
    /// Analytics: `CallAndroidUseToolsFunc("UseTools", event)`.
    void CallAndroidUseToolsFunc(const std::string& funcName, const std::string& para);
    void CallAndroidSkipMarketFunc(const std::string& funcName);
    void PlayShock(int val);

    // The host's messages, as the bridge receiver hands them on.
    void SkipCallback();
    void CloseCallback();
    void ReadyCallback();
    void CompleteCallback() {}
    void ErrorCallback() {}

    const platform::MethodTable& methods() const override;

private:
    friend class ControlsBase<AndroidControl>;
    AndroidControl() = default;
};
