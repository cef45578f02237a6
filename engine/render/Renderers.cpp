/*
 * Implements the drawing components: choosing between a shared and an own material, access to line
 * points, and playing particle bursts. The Describe functions bind field names to members, and
 * RegisterRenderTypes enters the component types in the registry. Drawing itself happens
 * elsewhere, from the state kept here.
 */
#include "engine/render/Renderers.h"

#include "engine/render/CameraFraming.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using engine::core::ErrorPrefix;

namespace engine::render {

// Drops the own material too, since Drawn would otherwise keep preferring it. A pointer obtained
// earlier from GetMaterial then no longer affects this renderer.
void MaterialHolder::SetSharedMaterial(std::shared_ptr<assets::Material> material) {
    _shared = assets::AssetRef<assets::Material>(std::move(material));
    _instance.reset();
}

// Copies once and keeps the copy, so later edits to the shared material do not reach this
// renderer, while edits through the returned pointer do.
std::shared_ptr<assets::Material> MaterialHolder::GetMaterial() {
    if (!_instance)
        _instance = _shared ? std::make_shared<assets::Material>(*_shared)
                            : std::make_shared<assets::Material>();
    return _instance;
}

// Stores the pointer without copying, so a material given to two renderers is tinted for both.
// Null goes back to the shared material, which stays set.
void MaterialHolder::SetMaterial(std::shared_ptr<assets::Material> material) {
    _instance = std::move(material);
}

// The pointer is borrowed: the holder keeps the ownership, and replacing the material can end its
// life.
const assets::Material* MaterialHolder::Drawn() const {
    return _instance ? _instance.get() : _shared.Get();
}

// The "Material" field fills the shared material; an own one exists only at run time. The member
// is protected in MaterialHolder, so it has to be named through this class.
void MeshRenderer::Describe(assets::TypeBuilder<MeshRenderer>& type) {
    type.Field("Mesh", &MeshRenderer::Mesh)
        .Field<assets::AssetRef<assets::Material>>("Material", &MeshRenderer::_shared)
        .Field("Layer", &MeshRenderer::Layer);
}

void SkinnedCharacterRenderer::Describe(assets::TypeBuilder<SkinnedCharacterRenderer>& type) {
    type.Field<assets::AssetRef<assets::Material>>("Material", &SkinnedCharacterRenderer::_shared)
        .Field("Height", &SkinnedCharacterRenderer::Height)
        .Field("LimbShade", &SkinnedCharacterRenderer::LimbShade)
        .Field("Layer", &SkinnedCharacterRenderer::Layer);
}

// Does not grow the list; SetPositionCount has to make room first.
void LineRenderer::SetPosition(int index, core::Vector3 position) {
    if (index < 0 || index >= PositionCount())
        throw std::out_of_range(ErrorPrefix<LineRenderer>() + "position index " +
                                std::to_string(index) + " outside 0.." +
                                std::to_string(PositionCount() - 1));
    Positions[std::size_t(index)] = position;
}

core::Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount())
        throw std::out_of_range(ErrorPrefix<LineRenderer>() + "position index " +
                                std::to_string(index) + " outside 0.." +
                                std::to_string(PositionCount() - 1));
    return Positions[std::size_t(index)];
}

// Returns a copy. Local points go through the transform as it is at the call, so the line follows
// its object.
std::vector<core::Vector3> LineRenderer::WorldPoints() const {
    if (UseWorldSpace)
        return Positions;
    std::vector<core::Vector3> out;
    out.reserve(Positions.size());
    for (const auto& p : Positions)
        out.push_back(GetTransform().TransformPoint(p));
    return out;
}

void LineRenderer::Describe(assets::TypeBuilder<LineRenderer>& type) {
    type.Field("Positions", &LineRenderer::Positions)
        .Field("Width", &LineRenderer::Width)
        .Field("Color", &LineRenderer::Color)
        .Field("UseWorldSpace", &LineRenderer::UseWorldSpace)
        .Field("Layer", &LineRenderer::Layer);
}

void ParticleEffect::Play() {
    // Multiplying by an odd number modulo 2^32 keeps different Seeds apart, and _plays moves on by
    // one per burst: Seed 1 gives 2654435761, then 2654435762. Two effects with equal Seeds play
    // the same series.
    std::uint32_t seed = std::uint32_t(Seed) * 2654435761u + _plays++;
    // The function is qualified because the member Preset hides it. The position is taken once, so
    // flying particles do not follow the object.
    _burst.emplace(render::Preset(Preset), GetTransform().Position(), seed);
}

void ParticleEffect::Step(float dt) {
    if (_burst) {
        _burst->Update(dt);
        // Dropping the finished burst leaves Burst() empty, so nothing is collected for it.
        if (_burst->Finished())
            _burst.reset();
    }
}

// Runs on each enabling; _plays is not reset, so every time gets a new seed.
void ParticleEffect::OnEnable() {
    if (PlayOnEnable)
        Play();
}

void ParticleEffect::Describe(assets::TypeBuilder<ParticleEffect>& type) {
    type.Field("Preset", &ParticleEffect::Preset)
        .Field("PlayOnEnable", &ParticleEffect::PlayOnEnable)
        .Field("Seed", &ParticleEffect::Seed)
        .Field("Layer", &ParticleEffect::Layer);
}

// There is no direction field, because the scene pass takes it from the object's transform.
void Light::Describe(assets::TypeBuilder<Light>& type) {
    type.Field("Color", &Light::Color)
        .Field("Intensity", &Light::Intensity)
        .Field("AmbientSky", &Light::AmbientSky)
        .Field("AmbientGround", &Light::AmbientGround)
        .Field("Shadows", &Light::Shadows)
        .Field("ShadowDistance", &Light::ShadowDistance);
}

// The inverse of ParsePreset. A value outside the enum gives "?", which ParsePreset rejects.
std::string_view ToString(ParticlePreset preset) {
    switch (preset) {
        case ParticlePreset::Debris:
            return "Debris";
        case ParticlePreset::HealSparkle:
            return "HealSparkle";
        case ParticlePreset::EnemyDeath:
            return "EnemyDeath";
    }
    return "?";
}

// The strings are independent of the C++ class names, so renaming a class leaves its registered
// name alone.
void RegisterRenderTypes(assets::TypeRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SkinnedCharacterRenderer>("SkinnedCharacterRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<Light>("Light");
    registry.Register<CameraFraming>("CameraFraming");
}

}  // namespace engine::render
