#pragma once
// The drawing components: MeshRenderer (a primitive mesh with a material),
// SkinnedCharacterRenderer (the character rig posed by the object's Animator), LineRenderer
// (a line of points with a width: the rope), ParticleEffect (a burst that plays when its
// object is activated) and Light (the directional light with the ambient light).
//
// Materials: SharedMaterial() is the asset shared with every renderer using it; GetMaterial()
// gives this renderer its own copy on first use (tinting it changes only this renderer);
// SetMaterial() / SetSharedMaterial() swap what is drawn (the damaged look after a hit).
// Disabling a renderer (SetEnabled(false)) or deactivating its object hides it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Material.h"
#include "engine/core/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/Component.h"

namespace engine::render {

/// Shared material handling of the two mesh-drawing components.
class MaterialHolder {
public:
    std::shared_ptr<assets::Material> SharedMaterial() const { return _shared.Shared(); }
    void SetSharedMaterial(std::shared_ptr<assets::Material> material);
    /// This renderer's own material (copied from the shared one on first use; a fresh
    /// default material when there is none).
    std::shared_ptr<assets::Material> GetMaterial();
    void SetMaterial(std::shared_ptr<assets::Material> material);
    /// What is drawn: the own material when there is one, else the shared one.
    const assets::Material* Drawn() const;

protected:
    assets::AssetRef<assets::Material> _shared;
    std::shared_ptr<assets::Material> _instance;
};

class MeshRenderer : public scene::Component, public MaterialHolder {
public:
    PrimitiveMesh Mesh = PrimitiveMesh::Cube;
    int Layer = 0;
    static void Describe(assets::TypeBuilder<MeshRenderer>& type);
};

class SkinnedCharacterRenderer : public scene::Component, public MaterialHolder {
public:
    float Height = 1.0f;      // scale of the rig (1 = about 1.8 units tall)
    float LimbShade = 0.75f;  // limbs are the material colour times this
    int Layer = 0;
    static void Describe(assets::TypeBuilder<SkinnedCharacterRenderer>& type);
};

class LineRenderer : public scene::Component {
public:
    std::vector<core::Vector3> Positions;  // world space unless UseWorldSpace is false
    float Width = 0.1f;
    core::Color Color{0.45f, 0.33f, 0.2f, 1.0f};
    bool UseWorldSpace = true;
    int Layer = 0;

    int PositionCount() const { return static_cast<int>(Positions.size()); }
    void SetPositionCount(int count) { Positions.resize(std::size_t(count < 0 ? 0 : count)); }
    /// Throws std::out_of_range for an index outside 0..PositionCount()-1.
    void SetPosition(int index, core::Vector3 position);
    core::Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<core::Vector3> positions) { Positions = std::move(positions); }
    /// The points in world space.
    std::vector<core::Vector3> WorldPoints() const;

    static void Describe(assets::TypeBuilder<LineRenderer>& type);
};

class ParticleEffect : public scene::Component {
public:
    ParticlePreset Preset = ParticlePreset::Debris;
    bool PlayOnEnable = true;
    int Seed = 1;
    int Layer = 0;

    /// Starts a new burst at the object's position (one burst at a time; a new one replaces
    /// what is still flying). Each burst takes the next seed, so repeats differ but replay.
    void Play();
    bool IsPlaying() const { return _burst && !_burst->Finished(); }
    const std::optional<ParticleBurst>& Burst() const { return _burst; }
    /// Advances the burst; called by the scene's update.
    void Step(float dt);

    static void Describe(assets::TypeBuilder<ParticleEffect>& type);

protected:
    void OnEnable() override;
    void Update(float dt) override { Step(dt); }

private:
    std::optional<ParticleBurst> _burst;
    std::uint32_t _plays = 0;
};

class Light : public scene::Component {
public:
    core::Color Color{1.0f, 0.95f, 0.85f, 1.0f};
    float Intensity = 0.8f;
    core::Color AmbientSky{0.36f, 0.40f, 0.50f, 1.0f};
    core::Color AmbientGround{0.22f, 0.20f, 0.18f, 1.0f};
    bool Shadows = true;
    float ShadowDistance = 40.0f;
    static void Describe(assets::TypeBuilder<Light>& type);
};

/// Registers Camera, MeshRenderer, SkinnedCharacterRenderer, LineRenderer, ParticleEffect and
/// Light by those names.
void RegisterRenderTypes(assets::TypeRegistry& registry);

}  // namespace engine::render
