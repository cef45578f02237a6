#pragma once
// A small real level for the pick-up, trigger and level-end rules:
// tests/game/ecs/systems/playground/scenes/Playground.json (a floor, a camera under a rig, a
// kinematic player at the origin, a far kinematic ball with an arrow and two rope links, two
// aid kits, a sleeping and an awake enemy, a gate trigger that shows a bridge, hides a wall
// and wakes the sleeper, a trigger inside a hidden group, a stand-still trigger, and the
// "LevelEnd" and "DeathScene" points), loaded headless with physics. The world is built the
// way a fresh level is: stage entity first (already in Play), ball, player, enemies, kits,
// triggers, camera. Each test gives the systems of its pass; a frame runs physics, the pass,
// the tweens and the deferred destroys.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"
#include "game/ecs/core/Components.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/EcsMainBootstrap.h"
#include "game/ecs/systems/CleanUpSystem.h"
#include "game/ecs/systems/DelayCleanUpSystem.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "game/ecs/systems/GamePauseSystem.h"
#include "game/ecs/systems/GameStageSystem.h"
#include "game/ecs/systems/LevelEndSystem.h"
#include "game/ecs/systems/PlayerPickUpSystem.h"
#include "game/ecs/systems/TriggersDistanceSystem.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/GameExtensions.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "game/ecs/views/ViewTypes.h"
#include "ui/framework/SignalExtensions.h"
#include "utils/uid/UidGenerator.h"

namespace game::ecs::rules2::test {

class Playground {
public:
    static constexpr float FRAME = 0.02f;

    Playground()
        : assets((std::filesystem::path(BALLAST_SOURCE_DIR) / "tests/game/ecs/systems/playground")
                     .string(),
                 registry),
          scenes(assets, registry),
          physics(scenes) {
        engine::assets::RegisterAssetTypes(registry);
        engine::scene::RegisterSceneTypes(registry);
        engine::render::RegisterRenderTypes(registry);
        engine::anim::RegisterAnimTypes(registry);
        engine::physics::components::RegisterPhysicsTypes(registry);
        views::RegisterViewTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::anim::AnimatorController::AddLoader(assets);

        auto op = scenes.LoadSceneAsync("Playground");
        for (int guard = 0; !op->IsDone() && guard < 1000; ++guard)
            scenes.EndOfFrame();
        if (op->Failed())
            throw std::runtime_error(op->Error());

        windowSignals = ui::framework::SignalExtensions::DeclareWindowSignals(
            *bus, ui::framework::EWindowLayer::Local);
        opened = bus->Subscribe<ui::framework::SignalOpenWindow>(
            ui::framework::EWindowLayer::Local, [this](const ui::framework::SignalOpenWindow& s) {
                windows.push_back(s.Name.value_or("?"));
            });

        utils::UidGenerator::Clear();
        stage = world->NewEntity();
        stage.Get<core::GameStageComponent>().Value = core::EGameStage::Play;
        ball = views::GameExtensions::CreateBall(*world);
        ballView = scenes.FindObjectOfType<views::BallView>();
        ball.Get<core::LinkComponent>().View = ballView->SelfLink();
        core::EcsExtensions::LinkView(ball, ballView);
        player = views::GameExtensions::CreatePlayer(*world);
        playerView = scenes.FindObjectOfType<views::PlayerView>();
        player.Get<core::LinkComponent>().View = playerView->SelfLink();
        core::EcsExtensions::LinkView(player, playerView);
        // Linking makes the body dynamic; held still, distances stay exact.
        playerView->GetRigidbody()->SetIsKinematic(true);
        views::GameExtensions::CreateEnemies(*world, scenes);
        views::GameExtensions::CreateAidKits(*world, scenes);
        views::GameExtensions::CreateDistanceTriggers(*world, scenes);
        camera = views::GameExtensions::CreateCamera(*world, scenes);
        // The prefab requests are of no use here: the views exist already.
        for (engine::ecs::Entity e : {ball, player})
            e.Del<core::EventAddComponent<core::PrefabComponent>>();
    }
    ~Playground() {
        if (pipeline)
            pipeline->Dispose();
        opened.Dispose();
        for (auto& d : windowSignals)
            d.Dispose();
    }
    Playground(const Playground&) = delete;
    Playground& operator=(const Playground&) = delete;

    /// The pass: these systems in this order, then the one-frame removals.
    void Pass(std::vector<std::shared_ptr<core::IEcsUpdateSystem>> systems) {
        pipeline = std::make_unique<core::EcsMainBootstrap>(
            world, std::move(systems), std::vector<std::shared_ptr<engine::ecs::IInitSystem>>{});
        pipeline->Initialize();
    }
    /// The systems of these rules at their places in the game's pass, with the play-time
    /// clock and the clean-up around them; `extra` runs right after the pick-ups (where the
    /// hit system sits).
    void RulesPass(std::shared_ptr<core::IEcsUpdateSystem> extra = nullptr) {
        auto screen = std::shared_ptr<views::ScreenVariables>(
            scenes.FindObjectOfType<views::ScreenVariables>(), [](views::ScreenVariables*) {});
        levelEnd = std::make_shared<systems::LevelEndSystem>(world, bus, tweens, screen);
        std::vector<std::shared_ptr<core::IEcsUpdateSystem>> pass{
            std::make_shared<systems::ElapsedTimeSystem>(
                world, clock, std::make_shared<systems::Impl::ElapsedTimeService>()),
            std::make_shared<systems::PlayerPickUpSystem>(world, screen, tweens)};
        if (extra)
            pass.push_back(extra);
        for (std::shared_ptr<core::IEcsUpdateSystem> s :
             std::initializer_list<std::shared_ptr<core::IEcsUpdateSystem>>{
                 std::make_shared<systems::TriggersDistanceSystem>(world),
                 std::make_shared<systems::DelayCleanUpSystem>(world), levelEnd,
                 std::make_shared<systems::GamePauseSystem>(world),
                 std::make_shared<systems::GameStageSystem>(world),
                 std::make_shared<systems::CleanUpSystem>(world)})
            pass.push_back(s);
        Pass(std::move(pass));
    }
    /// One engine frame: physics, update, the pass, animators, tweens, late update, deferred
    /// destroys.
    void Frame() {
        const engine::time::FrameTime& t = clock->Advance();
        physics.Step(t.DeltaTime);
        scenes.Update(t.DeltaTime);
        pipeline->Tick();
        engine::anim::AdvanceAnimators(scenes, t.DeltaTime);
        tweens->Update(t.DeltaTime, t.DeltaTime);
        scenes.LateUpdate(t.DeltaTime);
        scenes.EndOfFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    /// Frames for `seconds` of frame time.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5f)); }

    core::EGameStage Stage() const { return stage.Get<core::GameStageComponent>().Value; }
    void SetStage(core::EGameStage value) { stage.Get<core::GameStageComponent>().Value = value; }
    int Hp() const { return player.Get<core::HpComponent>().Value; }

    engine::scene::GameObject& Object(const std::string& name) const {
        for (engine::scene::Transform* t : scenes.FindObjectsOfType<engine::scene::Transform>(true))
            if (t->GetGameObject().Name() == name)
                return t->GetGameObject();
        throw std::logic_error("no object " + name + " in the playground");
    }
    /// The entity linked to the view on the object named `name`.
    template <class View>
    engine::ecs::Entity EntityOf(const std::string& name) const {
        for (View* view : scenes.FindObjectsOfType<View>(true))
            if (view->GetGameObject().Name() == name)
                return view->Entity;
        throw std::logic_error("no " + name + " in the playground");
    }
    template <class View>
    View& ViewOf(const std::string& name) const {
        for (View* view : scenes.FindObjectsOfType<View>(true))
            if (view->GetGameObject().Name() == name)
                return *view;
        throw std::logic_error("no " + name + " in the playground");
    }
    /// Places the transform of the view on `name` at `position`.
    template <class View>
    void Place(const std::string& name, engine::core::Vector3 position) const {
        ViewOf<View>(name).GetTransform().SetPosition(position);
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::physics::components::PhysicsSystem physics;
    std::shared_ptr<engine::time::FixedStepClock> clock =
        std::make_shared<engine::time::FixedStepClock>(FRAME);
    std::shared_ptr<engine::tween::TweenManager> tweens =
        std::make_shared<engine::tween::TweenManager>();
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<engine::ecs::World> world = std::make_shared<engine::ecs::World>();
    std::unique_ptr<core::EcsMainBootstrap> pipeline;
    std::shared_ptr<systems::LevelEndSystem> levelEnd;
    /// Names of the windows asked for on the Local layer, in order.
    std::vector<std::string> windows;

    engine::ecs::Entity stage;
    engine::ecs::Entity ball;
    engine::ecs::Entity player;
    engine::ecs::Entity camera;
    views::PlayerView* playerView = nullptr;
    views::BallView* ballView = nullptr;

private:
    std::vector<engine::rx::Disposable> windowSignals;
    engine::rx::Disposable opened;
};

}  // namespace game::ecs::rules2::test
