#pragma once
// The procedural clips of the character rig, addressed by name in controller assets:
//   "Idle"   2.0 s loop   breathing, arms slightly out
//   "Walk"   0.8 s loop   legs and arms swing in opposition, the body bobs twice per cycle
//   "Leap"   0.6 s        crouch, spring forward with the arms thrown ahead, land
//   "Strike" 0.5 s        both arms raised and brought down in front
//   "Flinch" 0.4 s        the body jerks back and recovers
//   "Death"  1.0 s        the body topples backwards onto the ground and stays there
// Sampling clamps the time to the clip (callers wrap looping clips themselves).
#include <string_view>
#include <vector>

#include "engine/anim/Pose.h"

namespace engine::anim {

struct ProceduralClip {
    std::string_view Name;
    float Length;  // seconds, > 0
    bool Loop;
    Pose (*Sample)(float time);
};

/// The clip named `name`, or nullptr.
const ProceduralClip* FindClip(std::string_view name);
const std::vector<ProceduralClip>& AllClips();

}  // namespace engine::anim
