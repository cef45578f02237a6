#pragma once
// Internal to engine/scene: builds objects from the JSON of scene and template files into a
// Scene, strictly (see docs/modules/engine.md, "Asset files"). References by id are resolved
// in Finish(), once every object of the file exists.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/RefField.h"
#include "engine/scene/Scene.h"

namespace engine::scene::Impl {

/// The copies made by one instantiation, for remapping references.
struct CloneMap : assets::CopyContext {
    std::unordered_map<const GameObject*, GameObject*> Objects;
    std::unordered_map<const Component*, Component*> Components;
};

class SceneReader : public assets::ReadContext {
public:
    /// Limits of every scene and template file (load errors beyond them): objects nested
    /// through "children" at most this deep, ...
    static constexpr int MAX_DEPTH = 100;
    /// ... and each component of a transform's local position (metres) and scale at most
    /// this far from zero.
    static constexpr float MAX_POSITION = 10000.0f;
    static constexpr float MAX_SCALE = 1000.0f;

    /// `errors`: when set, every problem is collected there instead of stopping at the first.
    SceneReader(std::string file, const assets::TypeRegistry& registry,
                assets::AssetDatabase* assets, Scene& target,
                std::vector<assets::AssetError>* errors);

    /// Builds one object entry (and its children) under `parent`; null if it was rejected
    /// while collecting errors.
    GameObject* ReadObject(const nlohmann::json& entry, Transform* parent,
                           const std::string& parentPath);
    /// Resolves the references; throws the first AssetError (after collecting them all,
    /// when collecting) if the file has any problem.
    void Finish();

    /// Objects in an entry list, children included (for progress).
    static std::size_t CountObjects(const nlohmann::json& entries);
    /// One entry and its children.
    static std::size_t CountObject(const nlohmann::json& entry);

    void Defer(std::string id, std::string expected, std::function<bool(const RefTarget&)> assign);
    std::size_t Mark() const override { return _pending.size(); }
    void Rewind(std::size_t mark) override {
        if (mark < _pending.size())
            _pending.resize(mark);
    }

private:
    struct Pending {
        std::string Id;
        std::string Expected;
        std::string ObjectPath;
        std::vector<std::string> FieldPath;
        std::function<bool(const RefTarget&)> Assign;
    };
    void ReadTransform(const nlohmann::json& value, Transform& transform);
    void CheckWithin(core::Vector3 v, float limit);
    void ReadComponent(const nlohmann::json& value, GameObject& object);
    GameObject* ReadInstance(const nlohmann::json& entry, Transform* parent,
                             const std::string& parentPath, const std::string& name);
    void OverrideComponent(const nlohmann::json& value, GameObject& object);
    void AddId(const nlohmann::json& value, const RefTarget& target);

    Scene& _target;
    std::vector<assets::AssetError>* _errorsOut;
    std::map<std::string, RefTarget> _ids;
    std::vector<Pending> _pending;
    int _depth = 0;
};

}  // namespace engine::scene::Impl
