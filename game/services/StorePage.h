// The game's page in the store, where the rating prompt and the forced update send the player.
#pragma once

#include <string>

#include "platform/core/Settings.h"

namespace StorePage {

/// The page opened when no "storeUrl" setting is given.
inline constexpr const char* kDefaultUrl = "https://play.google.com/store/apps/details?id=com.spikerally.game";

/// The setting "storeUrl", else the default page.
inline std::string url() { return platform::Settings::get("storeUrl", kDefaultUrl); }

}  // namespace StorePage
