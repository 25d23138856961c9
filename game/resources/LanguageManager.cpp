/*
 * Reports the device's language straight from the platform on each call, keeping no copy, and
 * exposes that query by method name.
 */
#include "game/resources/LanguageManager.h"

#include "platform/device/Device.h"

std::string LanguageManager::getLanguage() const { return platform::Device::systemLanguage(); }

const platform::MethodTable& LanguageManager::methods() const {
    static const platform::MethodTable table(Exposed::methods(),
                                             {platform::method("getLanguage", &LanguageManager::getLanguage)});
    return table;
}
