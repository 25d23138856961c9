// The thin wrapper over the settings store that the save record goes through.
#pragma once

#include <string>

#include "game/shell/Singleton.h"
#include "platform/store/Store.h"

class LocalDataManager : public Util::Singleton<LocalDataManager> {
public:
    std::string getStringValue(const std::string& key, const std::string& defaultVal);
    /// False when the store refused the value; lastError() then says why.
    bool setStringValue(const std::string& key, const std::string& val);
    /// Why the last refused set failed, in the store's words.
    const std::string& lastError() const { return lastError_; }
    /// The row under `key` as stored, also when it is not a readable text.
    platform::StoreRow storedRow(const std::string& key);
    int getIntValue(const std::string& key, int defaultVal);
    void setIntValue(const std::string& key, int val);
    float getFloatValue(const std::string& key, float defaultVal);
    void setFloatgValue(const std::string& key, float val);
    /// Stored as the integer 1 or 0; true exactly when the stored integer is 1.
    bool getBoolValue(const std::string& key, bool defaultVal);
    void setBoolValue(const std::string& key, bool val);

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<LocalDataManager>;
    LocalDataManager() = default;
    std::string lastError_;
};
