#pragma once
// The integer values of the character controllers' "Stage" parameter, shared by the player
// and the enemy views (each view holds them as fields too).
#include <string>

#include "engine/anim/Animator.h"

namespace game::ecs::views {

struct AnimationStages {
    int Idle = 0;
    int Walk = 1;
    int JumpToBall = 2;
    int Attack = 3;
    int TakeHit = 4;
    int Death = 5;
    int Stage = engine::anim::Animator::StringToHash("Stage");
    std::string WalkMultiplier = "WalkMultiplier";
};

}  // namespace game::ecs::views
