// What the automation console sees of the game state: the live save record in `dump state`,
// and `set UserData.m_coins 5000` style changes to it.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// Registers the dump sections and setters (once per process).
void registerConsole();
/// Sets one field of the live save record from console text; the error says why not.
bool setRecordField(std::string_view path, std::string_view value, std::string& error);

}  // namespace game
