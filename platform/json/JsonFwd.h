// The JSON value type by name only, for headers that pass it around without reading it; the
// library itself comes with platform/json/Json.h, in the sources that use it.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {

/// A JSON value whose objects keep their keys in insertion order.
using Json = nlohmann::ordered_json;

}  // namespace platform
