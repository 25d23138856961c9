/*
 * Passes typed reads and writes on to the one shared settings store. No value is cached here, so
 * each read asks the store again. Only the text setter reports a refusal; the integer, float and
 * boolean setters return nothing.
 */
#include "game/services/LocalDataManager.h"

#include "platform/store/Store.h"

using platform::Store;

std::string LocalDataManager::getStringValue(const std::string& key, const std::string& defaultVal) {
    return Store::shared().getString(key, defaultVal);
}
bool LocalDataManager::setStringValue(const std::string& key, const std::string& val) {
    Store& store = Store::shared();
    if (store.setString(key, val)) return true;
    // The substitute text keeps lastError() from being empty after a refusal. A later success does
    // not clear the old reason, so it means something only right after a false return.
    lastError_ = store.lastError().empty() ? "the settings store refused it" : store.lastError();
    return false;
}
platform::StoreRow LocalDataManager::storedRow(const std::string& key) { return Store::shared().row(key); }
int LocalDataManager::getIntValue(const std::string& key, int defaultVal) {
    return Store::shared().getInt(key, defaultVal);
}
void LocalDataManager::setIntValue(const std::string& key, int val) { Store::shared().setInt(key, val); }
float LocalDataManager::getFloatValue(const std::string& key, float defaultVal) {
    return Store::shared().getFloat(key, defaultVal);
}
void LocalDataManager::setFloatgValue(const std::string& key, float val) { Store::shared().setFloat(key, val); }
bool LocalDataManager::getBoolValue(const std::string& key, bool defaultVal) {
    // The default takes the same route as a stored value: true becomes 1 and compares equal to 1.
    // A stored 2 reads as false even when the default is true.
    return getIntValue(key, defaultVal ? 1 : 0) == 1;
}
void LocalDataManager::setBoolValue(const std::string& key, bool val) { setIntValue(key, val ? 1 : 0); }

const platform::MethodTable& LocalDataManager::methods() const {
    // A lookup by name needs the exact spelling in these strings, setFloatgValue included.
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
