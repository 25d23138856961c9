// The game's texts in its five languages, and the pass that puts the language components on what
// a scene builds. The scenes are built with their English texts (the default); applyLanguages then
// gives every text found in the table a TextLanguage with its variants, lets every text shrink to
// fit its rectangle (German and French run longer, and screens fill some texts in later), and every
// picture with words a
// SpriteLanguage with the per-language pictures beside it ("<path>_de" and so on).
#pragma once

#include <string>
#include <string_view>

#include "game/resources/TextLanguage.h"

namespace platform {
class GameObject;
}

namespace Translations {

/// The variants of a text given by its English form; nullptr for a text the table does not hold
/// (names, numbers, the title).
const TextVariants* find(std::string_view english);
/// The device language's form of a text the game composes in code ("LEAGUE : " before a rank);
/// the English text itself when the table or the language has none.
std::string localized(std::string_view english);
/// Puts TextLanguage and SpriteLanguage on every text and picture under `root` (inactive ones too)
/// that has variants and carries none yet. Returns how many were added.
int applyLanguages(platform::GameObject& root);
/// The same for every object of the scene being built (its root objects and all below them).
int applyLanguagesToScene();
/// How many texts the table holds (tests check that every one has all five variants).
std::size_t size();
const TextVariants& at(std::size_t index);

}  // namespace Translations
