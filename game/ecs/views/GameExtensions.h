#pragma once
// GameExtensions: build a fresh level's entities. The ball and the player get their views
// later from their templates (InstantiateSystem); enemies, aid kits, blocks and distance
// triggers are linked at once to the views placed in the loaded scenes (inactive ones too,
// in the scene manager's enumeration order). Every entity made here takes the next uid, so a
// fresh level numbers ball 0, player 1, then enemies, kits, blocks, triggers; the camera
// (made at level start) comes last.
#include "engine/ecs/World.h"
#include "engine/scene/SceneManager.h"

namespace game::ecs::views {

struct GameExtensions {
    /// CreateBall, CreatePlayer, CreateEnemies, CreateAidKits, CreateDestructibleBlockViews,
    /// CreateDistanceTriggers, in this order.
    static void CreateEcsEntities(engine::ecs::World& world,
                                  const engine::scene::SceneManager& scenes);
    static engine::ecs::Entity CreateBall(engine::ecs::World& world);
    static engine::ecs::Entity CreatePlayer(engine::ecs::World& world);
    static void CreateEnemies(engine::ecs::World& world, const engine::scene::SceneManager& scenes);
    static void CreateAidKits(engine::ecs::World& world, const engine::scene::SceneManager& scenes);
    static void CreateDestructibleBlockViews(engine::ecs::World& world,
                                             const engine::scene::SceneManager& scenes);
    static void CreateDistanceTriggers(engine::ecs::World& world,
                                       const engine::scene::SceneManager& scenes);
    /// The camera entity, linked to the first CameraView of the scenes. Without one the
    /// entity is made with an empty view and linking throws std::invalid_argument.
    static engine::ecs::Entity CreateCamera(engine::ecs::World& world,
                                            const engine::scene::SceneManager& scenes);
    static engine::ecs::Entity CreateTimer(engine::ecs::World& world);
};

}  // namespace game::ecs::views
