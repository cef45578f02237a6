#pragma once
// NavigationSystem: one navigation mesh and crowd per loaded scene that has a NavMeshSurface,
// and the NavMeshAgents walking on them.
//
// The frame loop calls Update(deltaTime) once per frame in the navigation slot (after the
// game's update, before the animators). It first Syncs, then moves every agent and writes
// their positions and facings to their transforms. Sync bakes the mesh of each newly loaded
// scene (logged with its time), drops the meshes of unloaded scenes, and puts newly enabled
// agents on their scene's mesh (disabled or destroyed ones leave it). The loop may also call
// Sync() right after the scene operations at the end of a frame, so that the agents of a
// scene that has just loaded answer SetDestination in the very next update.
#include <memory>
#include <string>

#include "engine/nav/mesh/NavMesh.h"
#include "engine/scene/SceneManager.h"

namespace engine::nav::components {

class NavigationSystem {
public:
    explicit NavigationSystem(scene::SceneManager& scenes);
    /// Takes every agent off its mesh; they keep their settings.
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    void Sync();
    /// Keeps the scenes' baked meshes in `folder` and loads them from there at the next bake
    /// of the same scene (see NavBakeCache.h); without it every scene is baked when loaded.
    void KeepBakesIn(std::string folder);
    /// `deltaTime` in seconds, >= 0 (0 only syncs).
    void Update(float deltaTime);

    /// The mesh baked for a loaded scene, or nullptr.
    const mesh::NavMesh* MeshOf(const scene::Scene& scene) const;

    /// Makes the database refuse a scene file whose navigation surface could not be baked
    /// (settings, coordinates or baked area beyond NavLimits), naming the surface's object.
    static void AddChecks(assets::AssetDatabase& assets);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// Registers NavMeshAgent, NavMeshSurface and NavMeshObstacle under their class names.
void RegisterNavigationTypes(assets::TypeRegistry& registry);

}  // namespace engine::nav::components
