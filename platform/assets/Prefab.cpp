/*
 * Turns descriptor text into a template object and stamps out game objects from it. The template
 * stores only its builder's name, which is looked up in a process-wide table at each instantiate,
 * so a prefab may be read before its builder is registered but not instantiated before then. A
 * failure while reading comes back in `why`, one while building goes to the log, and both give
 * nullptr.
 */
#include "platform/assets/Prefab.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/assets/ContentLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
// Built on first call, so registration from another file's static initialiser finds a live table.
std::map<std::string, Prefabs::Builder>& builders() {
    static std::map<std::string, Prefabs::Builder> b;
    return b;
}
}  // namespace

Prefab::Prefab(std::string name, std::string builder, nlohmann::json params)
    : name_(std::move(name)),
      builder_(std::move(builder)),
      params_(std::make_unique<nlohmann::json>(std::move(params))) {
    if (params_->is_null()) *params_ = nlohmann::json::object();
}

// Defined here because unique_ptr needs the complete JSON type to delete it, and the header only
// has the forward declaration.
Prefab::~Prefab() = default;

GameObject* Prefab::instantiate(Transform* parent) const {
    auto it = builders().find(builder_);
    if (it == builders().end()) {
        Log::error(strCat("Prefab ", name_, ": no builder named \"", builder_, "\""));
        return nullptr;
    }
    // Copying also keeps the running function alive if the builder registers a new one under its
    // own name.
    const Prefabs::Builder build = it->second;  // a builder may register others while it runs
    GameObject* root = nullptr;
    {
        BuildScope scope;
        root = GameObject::create(name_, parent);
        try {
            build(*root, *params_);
        } catch (const std::exception& e) {
            Log::error(strCat("Prefab ", name_, ": builder \"", builder_, "\" failed: ", e.what()));
            // Runs while the scope is still open, so the failed object is handed over for
            // destruction before the scope ends.
            destroy(root);
            root = nullptr;
        } catch (...) {
            Log::error(strCat("Prefab ", name_, ": builder \"", builder_, "\" failed"));
            destroy(root);
            root = nullptr;
        }
    }
    return root;
}

void Prefabs::registerBuilder(std::string name, Builder builder) { builders()[std::move(name)] = std::move(builder); }

bool Prefabs::hasBuilder(const std::string& name) { return builders().count(name) != 0; }

std::shared_ptr<Prefab> Prefabs::make(std::string name, std::string builder) {
    return make(std::move(name), std::move(builder), nlohmann::json::object());
}

std::shared_ptr<Prefab> Prefabs::make(std::string name, std::string builder, nlohmann::json params) {
    return std::make_shared<Prefab>(std::move(name), std::move(builder), std::move(params));
}

std::shared_ptr<Prefab> readPrefabDescriptor(const std::string& name, const std::string& text, std::string& why) {
    nlohmann::json j;
    if (!limits::parseDescriptorText(text, j, why)) return nullptr;
    if (!j.is_object() || !j.contains("builder") || !j["builder"].is_string()) {
        why = "a prefab needs {\"builder\": \"name\"}";
        return nullptr;
    }
    // A missing "params" becomes an empty object, but an explicit null stays null and is refused
    // below.
    nlohmann::json params = j.value("params", nlohmann::json::object());
    if (!params.is_object()) {
        why = "params must be a JSON object";
        return nullptr;
    }
    if (!limits::descriptorWithin(params, why)) return nullptr;
    return std::make_shared<Prefab>(name, j["builder"].get<std::string>(), std::move(params));
}

}  // namespace platform
