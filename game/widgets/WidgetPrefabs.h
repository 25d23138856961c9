// The builders behind the widgets' resources: "Prefab/Ui/ShowText" (a rising label),
// "Prefab/MainGame/Tips" (a panel note) and "Prefab/MainGame/Tip1s" (a rising note).
#pragma once

namespace game::widgets {

/// Registers the builders "showText" and "tipsDialog" (again is harmless).
void registerPrefabs();

}  // namespace game::widgets
