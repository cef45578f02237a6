#pragma once
// ScreenVariables: the level's table of named points, floats, integers and materials, set in
// the scene data. A lookup returns the value of the first pair whose key matches exactly
// (case-sensitive); a missing key throws ScreenVariablesError
// "No position on scene with key <key> was found!" (the same text for every kind).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Material.h"
#include "engine/scene/GameObject.h"

namespace game::ecs::views {

class ScreenVariablesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TransformPoint {
    std::string Key;
    engine::core::Ref<engine::scene::Transform> Transform;
    static void Describe(engine::assets::TypeBuilder<TransformPoint>& type) {
        type.Field("Key", &TransformPoint::Key).Field("Transform", &TransformPoint::Transform);
    }
};

struct FloatValue {
    std::string Key;
    float Value = 0.0f;
    static void Describe(engine::assets::TypeBuilder<FloatValue>& type) {
        type.Field("Key", &FloatValue::Key).Field("Value", &FloatValue::Value);
    }
};

struct IntValue {
    std::string Key;
    std::int32_t Value = 0;
    static void Describe(engine::assets::TypeBuilder<IntValue>& type) {
        type.Field("Key", &IntValue::Key).Field("Value", &IntValue::Value);
    }
};

struct MaterialValue {
    std::string Key;
    engine::assets::AssetRef<engine::assets::Material> Value;
    static void Describe(engine::assets::TypeBuilder<MaterialValue>& type) {
        type.Field("Key", &MaterialValue::Key).Field("Value", &MaterialValue::Value);
    }
};

class ScreenVariables : public engine::scene::Component {
public:
    /// The transform of the point; throws when the key is missing or its object is gone.
    engine::scene::Transform& GetTransformPoint(const std::string& key) const;
    float GetFloatValue(const std::string& key) const;
    std::int32_t GetIntValue(const std::string& key) const;
    std::shared_ptr<engine::assets::Material> GetMaterialValue(const std::string& key) const;

    std::vector<TransformPoint>& Points() { return _points; }
    std::vector<FloatValue>& Floats() { return _floats; }
    std::vector<IntValue>& Ints() { return _ints; }
    std::vector<MaterialValue>& Materials() { return _materials; }

    static void Describe(engine::assets::TypeBuilder<ScreenVariables>& type) {
        type.Field("_points", &ScreenVariables::_points)
            .Field("_floats", &ScreenVariables::_floats)
            .Field("_ints", &ScreenVariables::_ints)
            .Field("_materials", &ScreenVariables::_materials);
    }

private:
    std::vector<TransformPoint> _points;
    std::vector<FloatValue> _floats;
    std::vector<IntValue> _ints;
    std::vector<MaterialValue> _materials;
};

}  // namespace game::ecs::views
