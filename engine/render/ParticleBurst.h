#pragma once
// Particle bursts: short one-off effects simulated on the CPU (so they also run headless) and
// drawn as round camera-facing sprites.
//
// A burst emits Count particles at once from a point; each flies with a random velocity inside
// the preset's cone, falls with its gravity, and fades and shrinks over its lifetime. Random
// values come from the burst's seed, so the same seed replays the same effect.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/RenderFrame.h"

namespace engine::render {

struct ParticleBurstDesc {
    int Count = 20;
    float SpeedMin = 1.0f, SpeedMax = 3.0f;  // units / s
    /// 0 = straight up only .. 1 = any direction of the upper half .. 2 = any direction at all.
    float Spread = 1.0f;
    float LifetimeMin = 0.5f, LifetimeMax = 1.0f;  // seconds
    float SizeStart = 0.2f, SizeEnd = 0.0f;        // world units
    core::Color ColorStart = core::Color::White();
    core::Color ColorEnd = core::Color::White().WithAlpha(0.0f);
    float Gravity = 9.81f;  // units / s^2, downwards
    float Drag = 0.0f;      // fraction of velocity lost per second
};

enum class ParticlePreset { Debris, HealSparkle, EnemyDeath };

/// The game's three effects: brown and grey chunks of a broken block, a rising green sparkle
/// for healing, and a dark violet puff where an enemy dies.
ParticleBurstDesc Preset(ParticlePreset preset);
std::optional<ParticlePreset> ParsePreset(std::string_view name);

class ParticleBurst {
public:
    ParticleBurst(const ParticleBurstDesc& desc, core::Vector3 origin, std::uint32_t seed);

    void Update(float dt);
    /// True once every particle's lifetime is over.
    bool Finished() const { return _alive == 0; }
    int Alive() const { return _alive; }
    void Collect(std::vector<ParticleDraw>& out, int layer = 0) const;

private:
    struct Particle {
        core::Vector3 Position, Velocity;
        float Age = 0.0f, Lifetime = 1.0f;
    };
    ParticleBurstDesc _desc;
    std::vector<Particle> _particles;
    int _alive = 0;
};

}  // namespace engine::render
