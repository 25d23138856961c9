// Object templates. A prefab is a builder registered in C++ by name plus the parameters a
// descriptor file gives it (`<path>.prefab.json`: {"builder": "ball", "params": {...}}), so the
// resource folder says which objects exist and how they differ, and code says how they are made.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

class GameObject;
class Transform;

class Prefab {
public:
    Prefab(std::string name, std::string builder, nlohmann::json params);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;
    /// The instance's name (the last part of its resource path).
    const std::string& name() const { return name_; }
    const std::string& builder() const { return builder_; }
    /// The descriptor's parameters (an object, empty when it gave none).
    const nlohmann::json& params() const { return *params_; }

    /// Builds one instance under `parent` (nullptr: a root in the active scene). Its components
    /// wake only after the builder has wired them. An unknown builder or one that throws is
    /// logged and answers nullptr (a half-built instance is destroyed).
    GameObject* instantiate(Transform* parent = nullptr) const;

private:
    std::string name_, builder_;
    // Held apart so that naming a prefab does not bring in the whole JSON library.
    std::unique_ptr<nlohmann::json> params_;
};

/// A descriptor's text (`{"builder": "name", "params": {...}}`) as the prefab `name`; nullptr with
/// `why` for text over the content limits, not JSON, or without a builder.
std::shared_ptr<Prefab> readPrefabDescriptor(const std::string& name, const std::string& text, std::string& why);

class Prefabs {
public:
    /// Fills `root` (already named and placed) from `params`.
    using Builder = std::function<void(GameObject& root, const nlohmann::json& params)>;
    /// A later registration under the same name replaces the earlier one.
    static void registerBuilder(std::string name, Builder builder);
    static bool hasBuilder(const std::string& name);
    /// A prefab made in code rather than read from a descriptor.
    static std::shared_ptr<Prefab> make(std::string name, std::string builder);
    static std::shared_ptr<Prefab> make(std::string name, std::string builder, nlohmann::json params);
    static GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr) {
        return prefab.instantiate(parent);
    }
};

}  // namespace platform
