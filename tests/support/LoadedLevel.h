/*
 * Prepares a level completely in the constructor of LoadedLevel, so that callers can then ask for
 * its objects, named points and walking distances. The constructor pumps frames until the load
 * ends, switches off the chosen crates, bakes the mesh and finds the level's ScreenVariables, and
 * it throws when the load or that search fails. The queries then work on this one prepared state;
 * PointsOfPlay gathers the places and ShortBy tells how nearly a path reaches one.
 */
#pragma once
// One level loaded by the scene manager the executable uses, with its navigation mesh baked by
// the engine's own navigation system. The crates a caller names as broken are taken out of the
// scene before the bake, as if a launched ball had smashed them before the level was made.
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/nav/mesh/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/ScreenVariables.h"

namespace tests::support {

using engine::core::Vector3;

inline const std::vector<std::string>& Levels() {
    static const std::vector<std::string> names = {"Level_0", "Level_1", "Level_2",
                                                   "Level_3", "Level_4", "Level_5"};
    return names;
}

// Distance on the ground plane, with height left out: (0, 0, 0) to (3, 5, 4) gives 5.
inline float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class LoadedLevel {
public:
    using Broken = std::function<bool(const game::ecs::views::DestructibleBlockView&)>;

    // The comma expression registers the types while the path argument of assets is evaluated, so
    // the registry is filled before assets and scenes are constructed; the result of the call is
    // dropped.
    explicit LoadedLevel(const std::string& name, const Broken& broken = nullptr)
        : assets((app::RegisterTypes(registry, app::MakeAppModules()),
                  std::string(BALLAST_SOURCE_DIR) + "/assets"),
                 registry),
          scenes(assets, registry) {
        app::AddLoaders(assets, app::MakeAppModules());
        auto op = scenes.LoadSceneAsync(name);
        // The load needs frames to finish. The limit of 200, or 4 simulated seconds, keeps a stuck
        // load from hanging the test, and the check below turns it into an exception.
        for (int frame = 0; frame < 200 && !op->IsDone(); ++frame) {
            scenes.Update(0.02f);
            scenes.LateUpdate(0.02f);
            scenes.EndOfFrame();
        }
        if (!op->IsDone() || op->Failed())
            throw std::runtime_error(name + " did not load: " + op->Error());
        scene = scenes.GetSceneByName(name);
        if (!scene)
            throw std::runtime_error(name + " is not among the loaded scenes");
        // An empty function tests false, so without a predicate no crate is touched.
        if (broken)
            for (auto* crate : All<game::ecs::views::DestructibleBlockView>())
                if (broken(*crate))
                    crate->GetGameObject().SetActive(false);
        nav = std::make_unique<engine::nav::components::NavigationSystem>(scenes);
        nav->Sync();
        vars = scenes.FindObjectOfType<game::ecs::views::ScreenVariables>(true);
        if (!vars)
            throw std::runtime_error(name + " has no ScreenVariables");
    }

    template <class T>
    std::vector<T*> All() {
        return scenes.FindObjectsOfType<T>(true);
    }
    // The constructor throws when vars is null, so it can be used here unchecked.
    Vector3 Point(const char* key) const { return vars->GetTransformPoint(key).Position(); }
    const engine::nav::mesh::NavMesh* Mesh() const { return nav->MeshOf(*scene); }
    /// How far short of `to` the mesh's best path from `from` ends (0 when it arrives).
    float ShortBy(Vector3 from, Vector3 to) const {
        const auto* mesh = Mesh();
        if (!mesh)
            throw std::runtime_error("no navigation mesh was baked");
        auto path = mesh->FindPath(from, to);
        // An empty path counts the whole distance as missing. For a target 10 m away, a path
        // ending 3 m before it gives 3 and no path gives 10. Height is ignored here too.
        return path.empty() ? Flat(from, to) : Flat(path.back(), to);
    }

    // Every named point of play: start points, end, enemies, blocks, aid kits, triggers.
    std::vector<std::pair<std::string, Vector3>> PointsOfPlay() {
        using namespace game::ecs::views;
        // Pairs in a list, not a map, so objects that share a name each keep their entry.
        std::vector<std::pair<std::string, Vector3>> points;
        for (const char* key : {"PlayerStart", "BallStart", "LevelEnd"})
            points.emplace_back(key, Point(key));
        for (auto* v : All<EnemyView>())
            points.emplace_back(v->GetGameObject().Name(), v->GetTransform().Position());
        for (auto* v : All<DestructibleBlockView>())
            points.emplace_back(v->GetGameObject().Name(), v->GetTransform().Position());
        for (auto* v : All<AidKitView>())
            points.emplace_back(v->GetGameObject().Name(), v->GetTransform().Position());
        for (auto* v : All<DistanceTriggerView>())
            points.emplace_back(v->GetGameObject().Name(), v->GetTransform().Position());
        return points;
    }

    // Members are constructed in this order and destroyed in reverse: assets needs registry,
    // scenes needs both, and nav, built on scenes, must go before it.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene* scene = nullptr;
    std::unique_ptr<engine::nav::components::NavigationSystem> nav;
    game::ecs::views::ScreenVariables* vars = nullptr;
};

}  // namespace tests::support
