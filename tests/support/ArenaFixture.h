#pragma once
// A small real level for the rules systems: tests/game/ecs/systems/arena/scenes/Arena.json (a
// 40 m floor with a navigation surface, a side camera, the player, an awake enemy 12 m away,
// a sleeping one, a crate), loaded headless with physics and navigation, and a world built
// from it the way a fresh level is (stage entity first, then the player, the enemies and the
// blocks linked to their views, the camera). Each test gives the systems of its pass, in the
// pipeline's order; a frame runs the engine's stages around the pass.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "game/ecs/core/Components.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/EcsMainBootstrap.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/GameExtensions.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ViewTypes.h"
#include "utils/uid/UidGenerator.h"

namespace game::ecs::rules::test {

class Arena {
public:
    static constexpr float FRAME = 0.02f;

    Arena()
        : assets(
              (std::filesystem::path(BALLAST_SOURCE_DIR) / "tests/game/ecs/systems/arena").string(),
              registry),
          scenes(assets, registry),
          physics(scenes),
          navigation(scenes) {
        engine::assets::RegisterAssetTypes(registry);
        engine::scene::RegisterSceneTypes(registry);
        engine::render::RegisterRenderTypes(registry);
        engine::anim::RegisterAnimTypes(registry);
        engine::physics::components::RegisterPhysicsTypes(registry);
        engine::nav::components::RegisterNavigationTypes(registry);
        views::RegisterViewTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::anim::AnimatorController::AddLoader(assets);

        auto op = scenes.LoadSceneAsync("Arena");
        for (int guard = 0; !op->IsDone() && guard < 1000; ++guard)
            scenes.EndOfFrame();
        if (op->Failed())
            throw std::runtime_error(op->Error());
        navigation.Sync();

        utils::UidGenerator::Clear();
        stage = world->NewEntity();
        stage.Get<core::GameStageComponent>().Value = core::EGameStage::Play;
        player = world->NewEntity();
        player.Get<core::PlayerComponent>();
        player.Get<core::WalkableComponent>();
        player.Get<core::EventHpUpdateComponent>();
        playerView = scenes.FindObjectOfType<views::PlayerView>();
        player.Get<core::LinkComponent>().View = playerView->SelfLink();
        core::EcsExtensions::LinkView(player, playerView);
        views::GameExtensions::CreateEnemies(*world, scenes);
        views::GameExtensions::CreateDestructibleBlockViews(*world, scenes);
        camera = views::GameExtensions::CreateCamera(*world, scenes);
        chaser = Enemy("Chaser");
        sleeper = Enemy("Sleeper");
    }
    ~Arena() {
        if (pipeline)
            pipeline->Dispose();
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    /// The pass: these systems in this order, then the one-frame removals.
    void Pass(std::vector<std::shared_ptr<core::IEcsUpdateSystem>> systems) {
        pipeline = std::make_unique<core::EcsMainBootstrap>(
            world, std::move(systems), std::vector<std::shared_ptr<engine::ecs::IInitSystem>>{});
        pipeline->Initialize();
    }

    /// One engine frame: physics, update, the pass, navigation, animators, late update,
    /// deferred destroys.
    void Frame() {
        const engine::time::FrameTime& t = clock->Advance();
        physics.Step(t.DeltaTime);
        scenes.Update(t.DeltaTime);
        pipeline->Tick();
        navigation.Update(t.DeltaTime);
        engine::anim::AdvanceAnimators(scenes, t.DeltaTime);
        scenes.LateUpdate(t.DeltaTime);
        scenes.EndOfFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    /// Frames until `done` holds (true) or `limit` frames have run (false).
    template <class F>
    bool FramesUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    void SetStage(core::EGameStage value) { stage.Get<core::GameStageComponent>().Value = value; }
    core::EGameStage Stage() const { return stage.Get<core::GameStageComponent>().Value; }

    views::EnemyView* EnemyView(engine::ecs::Entity e) const {
        return e.Get<core::LinkComponent>().Get<views::EnemyView>();
    }
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::physics::components::PhysicsSystem physics;
    engine::nav::components::NavigationSystem navigation;
    std::shared_ptr<engine::time::FixedStepClock> clock =
        std::make_shared<engine::time::FixedStepClock>(FRAME);
    std::shared_ptr<engine::ecs::World> world = std::make_shared<engine::ecs::World>();
    std::unique_ptr<core::EcsMainBootstrap> pipeline;

    engine::ecs::Entity stage;
    engine::ecs::Entity player;
    engine::ecs::Entity chaser;
    engine::ecs::Entity sleeper;
    engine::ecs::Entity camera;
    views::PlayerView* playerView = nullptr;

private:
    engine::ecs::Entity Enemy(const std::string& name) const {
        auto enemies =
            world->GetFilter<engine::ecs::Inc<core::EnemyComponent, core::LinkComponent>>();
        for (std::int32_t i = 0; i < enemies.Count(); ++i) {
            auto* view = enemies.Get<core::LinkComponent>(i).Get<views::EnemyView>();
            if (view && view->GetGameObject().Name() == name)
                return enemies.GetEntity(i);
        }
        throw std::logic_error("no enemy named " + name + " in the arena");
    }
};

}  // namespace game::ecs::rules::test
