// Receives the host application's messages by name and hands them to the bridge.
#pragma once

#include "game/shell/ViewBase.h"

class AndroidHelper : public ViewBase<AndroidHelper> {
public:
    void awake() override;
    void onDestroy() override;

    void AdSkipCallback();
    void AdCloseCallback();
    void AdReadyCallback();
    void AdCompleteCallback();
    void AdErrorCallback();

    const platform::MethodTable& methods() const override;
};
