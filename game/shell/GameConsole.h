// What the automation console sees of the game state: the live save record in `dump state`,
// and `set UserData.m_coins 5000` style changes to it.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/Automation.h"

namespace game {

/// Lets `call T.method` reach the manager T even before the game first uses it; it is then made
/// as the game would make it.
template <class T>
void reachable() {
    platform::Automation::addInstance(platform::shortTypeName(typeid(T)),
                                      [] { return static_cast<platform::Exposed*>(&T::Instance()); });
}

/// Registers the dump sections and setters (once per process).
void registerConsole();
/// Sets one field of the live save record from console text; the error says why not.
bool setRecordField(std::string_view path, std::string_view value, std::string& error);

}  // namespace game
