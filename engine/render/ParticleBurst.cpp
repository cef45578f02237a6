/*
 * Simulates one burst of particles and turns it into sprites. The constructor draws every random
 * value up front, Update then ages and moves the particles, and Collect emits those still living.
 * Dead particles stay in the vector; Update and Collect both skip them by the same test, Age >=
 * Lifetime. With no randomness after construction, a replay needs the same seed and the same
 * sequence of time steps.
 */
#include "engine/render/ParticleBurst.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine::render {

using core::Color;
using core::Mathf;
using core::Vector3;

namespace {

// A small deterministic generator (xorshift32); std distributions differ between libraries.
struct Random {
    std::uint32_t State;
    // Shifts and xors turn a zero state into zero again, so seed 0 is replaced by a fixed nonzero
    // value.
    explicit Random(std::uint32_t seed) : State(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        // The top 24 bits fit a float exactly, so the result is at least 0 and below 1: a State of
        // 0x80000000 gives 0.5.
        return float(State >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

}  // namespace

// Fields a case leaves out keep the defaults of ParticleBurstDesc; Debris, for one, keeps a Drag
// of 0.
ParticleBurstDesc Preset(ParticlePreset preset) {
    ParticleBurstDesc d;
    switch (preset) {
        case ParticlePreset::Debris:
            d.Count = 24;
            d.SpeedMin = 2.5f;
            d.SpeedMax = 6.0f;
            d.Spread = 1.0f;
            d.LifetimeMin = 0.8f;
            d.LifetimeMax = 1.4f;
            d.SizeStart = 0.28f;
            d.SizeEnd = 0.12f;
            d.ColorStart = {0.62f, 0.45f, 0.30f, 1.0f};
            d.ColorEnd = {0.45f, 0.42f, 0.40f, 0.0f};
            d.Gravity = 12.0f;
            break;
        case ParticlePreset::HealSparkle:
            d.Count = 30;
            d.SpeedMin = 0.6f;
            d.SpeedMax = 2.0f;
            d.Spread = 0.5f;
            d.LifetimeMin = 0.6f;
            d.LifetimeMax = 1.2f;
            d.SizeStart = 0.18f;
            d.SizeEnd = 0.02f;
            d.ColorStart = {0.55f, 1.0f, 0.55f, 1.0f};
            d.ColorEnd = {0.9f, 1.0f, 0.7f, 0.0f};
            d.Gravity = -1.5f;  // drifts upwards
            d.Drag = 0.8f;
            break;
        case ParticlePreset::EnemyDeath:
            d.Count = 36;
            d.SpeedMin = 1.0f;
            d.SpeedMax = 3.5f;
            d.Spread = 2.0f;
            d.LifetimeMin = 0.5f;
            d.LifetimeMax = 1.0f;
            d.SizeStart = 0.35f;
            // Larger than SizeStart, so this puff grows as it fades.
            d.SizeEnd = 0.6f;
            d.ColorStart = {0.45f, 0.20f, 0.55f, 0.9f};
            d.ColorEnd = {0.15f, 0.10f, 0.20f, 0.0f};
            d.Gravity = 0.0f;
            d.Drag = 2.0f;
            break;
    }
    return d;
}

// Matches exact, case-sensitive names, which must stay the same as those ToString returns.
std::optional<ParticlePreset> ParsePreset(std::string_view name) {
    if (name == "Debris")
        return ParticlePreset::Debris;
    if (name == "HealSparkle")
        return ParticlePreset::HealSparkle;
    if (name == "EnemyDeath")
        return ParticlePreset::EnemyDeath;
    return std::nullopt;
}

ParticleBurst::ParticleBurst(const ParticleBurstDesc& desc, Vector3 origin, std::uint32_t seed)
    : _desc(desc) {
    Random rnd(seed);
    // A negative count would become a huge size in the reserve below.
    int count = std::max(0, desc.Count);
    _particles.reserve(std::size_t(count));
    // Each particle takes four values in a fixed order: polar, azimuth, speed, lifetime.
    // Reordering them changes what every seed plays. A Spread of 0.5 keeps the polar angle within
    // 45 degrees.
    for (int i = 0; i < count; ++i) {
        // A direction in the cone: polar angle up to Spread * 90 degrees from +Y.
        float polar = Mathf::Clamp(desc.Spread, 0.0f, 2.0f) * 0.5f * Mathf::PI * rnd.Next();
        float azimuth = 2.0f * Mathf::PI * rnd.Next();
        Vector3 dir{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                    std::sin(polar) * std::sin(azimuth)};
        Particle p;
        p.Position = origin;
        p.Velocity = dir * rnd.Range(desc.SpeedMin, desc.SpeedMax);
        // The floor of one millisecond keeps Collect from dividing by zero and makes every new
        // particle count as alive.
        p.Lifetime = std::max(1e-3f, rnd.Range(desc.LifetimeMin, desc.LifetimeMax));
        _particles.push_back(p);
    }
    _alive = count;
}

void ParticleBurst::Update(float dt) {
    // Returns before _alive is reset; otherwise a step of zero would make a flying burst look
    // finished.
    if (dt <= 0.0f)
        return;
    _alive = 0;
    // Floored at zero so a long step stops a particle instead of reversing it: Drag 2 with dt 0.6
    // would give -0.2.
    float keep = std::max(0.0f, 1.0f - _desc.Drag * dt);
    for (Particle& p : _particles) {
        if (p.Age >= p.Lifetime)
            continue;
        p.Age += dt;
        // Velocity changes before position, so this step's gravity and drag already affect the
        // move.
        p.Velocity.y -= _desc.Gravity * dt;
        p.Velocity *= keep;
        p.Position += p.Velocity * dt;
        if (p.Age < p.Lifetime)
            ++_alive;
    }
}

// Appends without clearing, so several bursts can share one list.
void ParticleBurst::Collect(std::vector<ParticleDraw>& out, int layer) const {
    for (const Particle& p : _particles) {
        if (p.Age >= p.Lifetime)
            continue;
        // Stays within 0..1 because dead particles were skipped, so the unclamped lerps cannot
        // overshoot. Debris at half its life has size 0.20 and alpha 0.5.
        float t = p.Age / p.Lifetime;
        out.push_back({p.Position, Mathf::LerpUnclamped(_desc.SizeStart, _desc.SizeEnd, t),
                       Color::LerpUnclamped(_desc.ColorStart, _desc.ColorEnd, t), layer});
    }
}

}  // namespace engine::render
