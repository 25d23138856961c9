/*
 * Gives each object a process-wide unique id and a shared life flag its destructor clears.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : life_(std::make_shared<bool>(true)), id_(g_nextId++) {}

Object::~Object() { *life_ = false; }

}  // namespace platform
