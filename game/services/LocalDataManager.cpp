#include "game/services/LocalDataManager.h"

#include "platform/core/Log.h"
#include "platform/store/Store.h"

using platform::Store;

std::string LocalDataManager::getStringValue(const std::string& key, const std::string& defaultVal) {
    return Store::shared().getString(key, defaultVal);
}
bool LocalDataManager::setStringValue(const std::string& key, const std::string& val) {
    // The store logs its own reason; it is kept here so the save can say why it failed.
    platform::LogCapture said;
    if (Store::shared().setString(key, val)) return true;
    lastError_ = "the settings store is not open";
    for (const platform::LogLine& line : said.lines()) {
        if (line.level != platform::LogLevel::Error || !line.text.starts_with("store: ")) continue;
        const std::size_t why = line.text.find("failed: ");
        lastError_ = why == std::string::npos ? line.text.substr(7) : line.text.substr(why + 8);
    }
    return false;
}
int LocalDataManager::getIntValue(const std::string& key, int defaultVal) {
    return Store::shared().getInt(key, defaultVal);
}
void LocalDataManager::setIntValue(const std::string& key, int val) { Store::shared().setInt(key, val); }
float LocalDataManager::getFloatValue(const std::string& key, float defaultVal) {
    return Store::shared().getFloat(key, defaultVal);
}
void LocalDataManager::setFloatgValue(const std::string& key, float val) { Store::shared().setFloat(key, val); }
bool LocalDataManager::getBoolValue(const std::string& key, bool defaultVal) {
    return getIntValue(key, defaultVal ? 1 : 0) == 1;
}
void LocalDataManager::setBoolValue(const std::string& key, bool val) { setIntValue(key, val ? 1 : 0); }

const platform::MethodTable& LocalDataManager::methods() const {
    static const platform::MethodTable table(Exposed::methods(),
                                             {
                                                 platform::method("getStringValue", &LocalDataManager::getStringValue),
                                                 platform::method("setStringValue", &LocalDataManager::setStringValue),
                                                 platform::method("getIntValue", &LocalDataManager::getIntValue),
                                                 platform::method("setIntValue", &LocalDataManager::setIntValue),
                                                 platform::method("getFloatValue", &LocalDataManager::getFloatValue),
                                                 platform::method("setFloatgValue", &LocalDataManager::setFloatgValue),
                                                 platform::method("getBoolValue", &LocalDataManager::getBoolValue),
                                                 platform::method("setBoolValue", &LocalDataManager::setBoolValue),
                                             });
    return table;
}
