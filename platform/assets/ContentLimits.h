// What the resource folder (and later the bundles) may ask of the loader. An honest asset stays far
// inside every one; a file over any of them is refused with a log line before it can take the
// memory or the time it asks for (a pattern repeated 10^9 times, a 12000 x 12000 picture).
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform::limits {

/// A recipe or descriptor file.
inline constexpr std::size_t kTextFileBytes = 1 << 20;
/// A picture, sound or text asset file as stored (a 60 s stereo 96 kHz WAV is 23 MB).
inline constexpr std::size_t kMediaFileBytes = 32u << 20;
/// Nesting of arrays and objects in a recipe or descriptor.
inline constexpr int kJsonDepth = 32;
/// Entries of any one array in a descriptor's params; characters of any one string there.
inline constexpr std::size_t kDescriptorItems = 4096;
inline constexpr std::size_t kDescriptorString = 4096;
/// Any "count" in a descriptor's params: how often something is repeated (a ball's stripes).
inline constexpr int kDescriptorCount = 64;
/// A picture's sides, checked from its header before it is decoded (as recipes are drawn).
inline constexpr int kImageSide = 4096;
/// Sprite recipes.
inline constexpr std::size_t kRecipeShapes = 4096;
inline constexpr std::size_t kPolygonPoints = 1024;
inline constexpr std::size_t kGradientStops = 64;
inline constexpr std::size_t kTextShapeBytes = 1024;
/// Sound recipes.
inline constexpr std::size_t kSoundParts = 64;
inline constexpr std::size_t kSoundNotes = 4096;

/// Nesting of `text` (brackets in strings not counted) within `kJsonDepth`, checked before it is
/// parsed; `why` says where it went deeper.
bool jsonDepthWithin(const std::string& text, std::string& why);
/// A prefab's params within the descriptor limits above; `why` names what is over.
bool descriptorWithin(const nlohmann::json& params, std::string& why);
/// What every recipe and descriptor goes through: its size, its nesting, then the JSON itself.
/// False with `why` for text over a limit or not JSON.
bool parseDescriptorText(const std::string& text, nlohmann::json& out, std::string& why);

}  // namespace platform::limits
