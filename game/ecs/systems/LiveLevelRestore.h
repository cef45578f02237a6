#pragma once
// LiveLevelRestore: brings a saved snapshot back into a level that was just built from its
// scene (GameExtensions::CreateEcsEntities), so the player finds the level as it was left.
//
// A fresh build numbers its entities the same way every time (ball 0, player 1, then the
// scene's enemies, kits, blocks and triggers), so a record is matched to the entity of the
// same uid. Check() refuses, naming the first reason, a snapshot that is not of this level, a
// record without a uid or with a uid twice, a record whose uid the level does not have (the
// camera's record, IsCamera, is skipped: level start makes the camera again), a template name
// that differs from the entity's, a player or ball without a record, hit points that are not
// above 0, and a place or turn that is not finite. Only a snapshot that passes is applied:
//  - an entity with a record gets its place and turn: the ball and the player as
//    PositionComponent / RotationComponent, which level start uses instead of the start
//    points (and then removes); a scene view directly on its transform; the player its hit
//    points; uids of the records are reserved in the uid generator;
//  - an entity without a record was gone when the level was saved: an enemy, kit or block is
//    destroyed with its view in the first pass; a trigger fires again (what it shows, hides
//    and wakes) and is then cleaned up as a fired one is.
#include <string>

#include "engine/ecs/World.h"
#include "game/ecs/save/GameState.h"

namespace game::ecs::systems {

struct LiveLevelRestore {
    /// Empty when `state` can be restored into the entities of `world` for the level named
    /// `level`; otherwise why not.
    static std::string Check(engine::ecs::World& world, const save::GameState& state,
                             const std::string& level);
    /// Check() first; applies the snapshot when it passes. Returns Check()'s answer.
    static std::string Apply(engine::ecs::World& world, const save::GameState& state,
                             const std::string& level);
};

}  // namespace game::ecs::systems
