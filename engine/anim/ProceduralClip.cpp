/*
 * Computes the character's poses from formulas of time instead of stored keyframes. FindClip looks
 * a clip up by name in the table of AllClips, and the caller then passes a time in seconds to its
 * Sample pointer. Each sampler starts from a default Pose and sets only what it moves. The
 * one-shot clips shape their phases with Smooth, whose clamping holds a phase still before its
 * start and after its end.
 */
#include "engine/anim/ProceduralClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine::anim {

using core::Mathf;

namespace {

constexpr float TWO_PI = 2.0f * Mathf::PI;

// Eases from 0 to 1 with zero slope at both ends: 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

Pose Idle(float t) {
    Pose p;
    float b = std::sin(t / 2.0f * TWO_PI);
    p.RootOffset.y = 0.015f * b;
    p[Joint::Torso].x = 2.0f * b;
    p[Joint::ArmL].z = -8.0f - 2.0f * b;
    p[Joint::ArmR].z = 8.0f + 2.0f * b;
    return p;
}

Pose Walk(float t) {
    Pose p;
    float phase = t / 0.8f * TWO_PI;
    float s = std::sin(phase);
    p[Joint::LegL].x = 35.0f * s;
    p[Joint::LegR].x = -35.0f * s;
    p[Joint::ArmL].x = -30.0f * s;
    p[Joint::ArmR].x = 30.0f * s;
    p[Joint::ArmL].z = -6.0f;
    p[Joint::ArmR].z = 6.0f;
    // The absolute value halves the period: the body is highest as the legs pass each other and
    // lowest at full stride, as at t = 0.2 where s = 1.
    p.RootOffset.y = 0.05f * std::fabs(std::cos(phase));
    p[Joint::Torso].x = 6.0f;  // lean into the walk
    p[Joint::Torso].y = 6.0f * s;
    return p;
}

Pose Leap(float t) {
    Pose p;
    // crouch peaks at 0.15 s and is gone by 0.3 s; air rises from 0.15 s to 0.25 s, holds until
    // 0.5 s and fades by 0.6 s.
    float crouch = t < 0.15f ? Smooth(t / 0.15f) : 1.0f - Smooth((t - 0.15f) / 0.15f);
    float air = t < 0.15f
                    ? 0.0f
                    : (t > 0.5f ? 1.0f - Smooth((t - 0.5f) / 0.1f) : Smooth((t - 0.15f) / 0.1f));
    p.RootOffset.y =
        -0.18f * crouch + 0.35f * air * std::sin(Mathf::Clamp01((t - 0.15f) / 0.4f) * Mathf::PI);
    p[Joint::Torso].x = 20.0f * crouch + 25.0f * air;
    p[Joint::LegL].x = -40.0f * crouch - 20.0f * air;
    p[Joint::LegR].x = -40.0f * crouch + 30.0f * air;
    p[Joint::ArmL].x = -150.0f * air;
    p[Joint::ArmR].x = -150.0f * air;
    return p;
}

Pose Strike(float t) {
    Pose p;
    float raise = Smooth(t / 0.2f);
    float chop = Smooth((t - 0.2f) / 0.12f);
    float recover = Smooth((t - 0.35f) / 0.15f);
    // The arms reach -160 degrees at 0.2 s and -30 at 0.32 s; recover then scales them back to 0
    // by 0.5 s, the clip's end.
    float arm = -160.0f * raise + 130.0f * chop;
    arm *= 1.0f - recover;
    p[Joint::ArmL].x = arm;
    p[Joint::ArmR].x = arm;
    p[Joint::Torso].x = (-10.0f * raise + 30.0f * chop) * (1.0f - recover);
    return p;
}

Pose Flinch(float t) {
    Pose p;
    float k = t < 0.08f ? Smooth(t / 0.08f) : 1.0f - Smooth((t - 0.08f) / 0.32f);
    p[Joint::Torso].x = -25.0f * k;
    p[Joint::Head].x = -15.0f * k;
    p[Joint::ArmL].z = -40.0f * k;
    p[Joint::ArmR].z = 40.0f * k;
    p.RootOffset.z = -0.1f * k;
    return p;
}

Pose Death(float t) {
    Pose p;
    float fall = Smooth(t / 0.8f);
    // Topple about the heels: rotate the body back and lower it so it lies on the ground.
    p.RootEuler.x = -85.0f * fall;
    p.RootOffset.y = -0.75f * fall;
    p.RootOffset.z = -0.5f * fall;
    p[Joint::ArmL].z = -70.0f * fall;
    p[Joint::ArmR].z = 70.0f * fall;
    p[Joint::Head].x = -20.0f * fall;
    p[Joint::LegL].x = 10.0f * fall;
    return p;
}

}  // namespace

const std::vector<ProceduralClip>& AllClips() {
    // Built once and never changed, so pointers from FindClip stay valid until program exit. The
    // lengths of Idle and Walk equal the periods in their formulas, so wrapped time joins without
    // a jump.
    static const std::vector<ProceduralClip> clips = {
        {"Idle", 2.0f, true, &Idle},      {"Walk", 0.8f, true, &Walk},
        {"Leap", 0.6f, false, &Leap},     {"Strike", 0.5f, false, &Strike},
        {"Flinch", 0.4f, false, &Flinch}, {"Death", 1.0f, false, &Death},
    };
    return clips;
}

const ProceduralClip* FindClip(std::string_view name) {
    const auto& clips = AllClips();
    auto it = std::find_if(clips.begin(), clips.end(),
                           [&](const ProceduralClip& c) { return c.Name == name; });
    return it == clips.end() ? nullptr : &*it;
}

}  // namespace engine::anim
