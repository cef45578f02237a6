/*
 * Builds the heads-up windows from their real templates and lets a test play them with taps and
 * tween time, then read what came out. The constructor works in a fixed order: types are
 * registered, the project context runs, the canvas is instantiated, and only then does the game
 * context run, because its view bindings take the canvas as their parent. Input enters through
 * Layout and Tap, and tween time moves only in Frames and Seconds. Results are read from the
 * views, from the shared call journal, from the window stack and from the stage entity, where a
 * requested stage change shows up as a component.
 */
#pragma once
// The heads-up windows composed as a game scene would compose them: a project context with
// the signal bus (game signals declared), the scene manager and the tweens; a scene context
// with the world (holding the stage entity), fakes of the services the controllers ask for,
// the four windows, every view bound from its template under the heads-up canvas, and the
// window stack of the Local layer. Input goes through a real event system on a 540 x 960
// screen; frames step the tweens by 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Context.h"
#include "engine/ecs/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/UiEventTypes.h"
#include "game/ecs/core/ChangeStageComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/input/InputTypes.h"
#include "game/input/TouchpadViewController.h"
#include "game/screens/hud/HudTypes.h"
#include "game/screens/hud/HudWindows.h"
#include "tests/support/FakeGameServices.h"
#include "ui/controls/RegisterControlTypes.h"
#include "ui/framework/IWindowsController.h"
#include "ui/install/PaneloInstaller.h"
#include "ui/install/UiBindExtensions.h"

namespace game::screens::hud::testing {

using game::testing::Calls;
using game::testing::FakeAnalytics;
using game::testing::FakePlayerData;
using game::testing::FakeSceneLoading;

// Stops nothing: it only notes the request, "pause" for true and "unpause" for false, in the
// journal that the other fakes are also given. Tween time therefore keeps running after a pause
// until the test itself stops calling Frames.
class FakePause : public IPauseService {
public:
    explicit FakePause(Calls& calls) : _calls(calls) {}
    void PauseGame(bool pause) override { _calls.push_back(pause ? "pause" : "unpause"); }

private:
    // Held by reference, so the journal must outlive the fake.
    Calls& _calls;
};

class HudFixture : public ::testing::Test {
protected:
    // Layout and Tap pass this same size to the event system, so a point returned by CentreOf can
    // be handed straight to Tap.
    static constexpr engine::core::Vector2 SCREEN{540, 960};

    HudFixture()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "assets", registry),
          scenes(assets, registry) {
        // The asset database was built on this registry, so every registration comes before the
        // first template is loaded further down.
        engine::scene::RegisterSceneTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::ui::events::RegisterUiTypes(registry);
        ui::controls::RegisterControlTypes(registry);
        game::input::RegisterInputTypes(registry);
        RegisterHudTypes(registry);

        stage = world->NewEntity();
        // Get supplies the component on an entity that was only just created, so it can be
        // assigned to at once.
        stage.Get<game::ecs::core::GameStageComponent>().Value = game::ecs::core::EGameStage::Start;

        project.AddInstaller([this](engine::di::Container& c) {
            c.Bind<engine::signals::SignalBus>().FromInstance(bus);
            c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
            c.Bind<engine::tween::TweenManager>().FromInstance(tweens);
            // These declarations belong to the project context and end with it, while the bus
            // itself is a fixture member and lives on.
            c.DeclareSignal<game::ecs::systems::SignalJoystickUpdate>();
            c.DeclareSignal<game::ecs::systems::SignalHpUpdate>();
        });
        project.Run();

        // Must be set before the game context is composed, since its installer dereferences this
        // pointer for the parent transform.
        canvas =
            &scenes.Instantiate(assets.Load<engine::scene::Template>("ui/HudCanvas.json")->Root());
        events =
            &scene.CreateGameObject("EventSystem").AddComponent<engine::ui::events::EventSystem>();

        game.AddInstaller([this](engine::di::Container& c) {
            using ui::framework::UiBindExtensions;
            c.Bind<engine::ecs::World>().FromInstance(world);
            c.Bind<PlayerDataService>().FromInstance(playerData);
            // No member keeps this fake, so a test sees it only through the journal; the player
            // data and scene loading fakes are members and can also be reached directly.
            c.Bind<IPauseService>().FromInstance(std::make_shared<FakePause>(calls));
            c.Bind<ISceneLoadingManager>().FromInstance(sceneLoading);
            c.Bind<utils::services::IAnalyticsService>().FromInstance(
                std::make_shared<FakeAnalytics>(calls));
            c.BindInterfacesAndSelfTo<GameHudWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<InGameButtonsWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<InGameMenuWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<StartToPlayWindow>().AsSingle();
            auto parent = canvas->GetTransform().SelfRef<engine::scene::Transform>();
            UiBindExtensions::BindUiView<InGameButtonsController, InGameButtonsView>(
                c, Template("ui/HudInGameButtons.json"), parent);
            UiBindExtensions::BindUiView<InGameMenuController, InGameMenuView>(
                c, Template("ui/HudInGameMenu.json"), parent);
            UiBindExtensions::BindUiView<StartToPlayController, StartToPlayView>(
                c, Template("ui/HudStartToPlay.json"), parent);
            UiBindExtensions::BindUiView<game::input::TouchpadViewController,
                                         game::input::TouchpadView>(
                c, Template("ui/HudTouchpad.json"), parent);
        });
        game.AddInstaller(
            std::make_shared<ui::framework::PaneloInstaller>(ui::framework::EWindowLayer::Local));
        game.Run();

        // What the level's initialiser does for the pad.
        auto pad = game.GetContainer().Resolve<game::input::TouchpadViewController>();
        pad->Initialize();
        pad->SetActive(true);
    }

    ~HudFixture() override {
        // The child goes before its parent, and both go while the bus, tweens, world and journal
        // they were given are still alive.
        game.Dispose();
        project.Dispose();
    }

    // The path is relative to the assets folder given to the database in the constructor, for
    // example "ui/HudTouchpad.json".
    std::shared_ptr<const engine::scene::Template> Template(const std::string& path) {
        return assets.Load<engine::scene::Template>(path);
    }
    template <class T>
    T& Resolve() {
        // The shared pointer is dropped on return, so T must be bound to an object that something
        // else keeps alive; one built afresh for each resolve would leave a dangling reference.
        return *game.GetContainer().Resolve<T>();
    }
    InGameButtonsView& Buttons() { return Resolve<InGameButtonsView>(); }
    InGameMenuView& Menu() { return Resolve<InGameMenuView>(); }
    StartToPlayView& Start() { return Resolve<StartToPlayView>(); }
    game::input::TouchpadView& Pad() { return Resolve<game::input::TouchpadView>(); }

    /// The name of the window on top of the Local stack ("" when empty).
    std::string TopWindow() {
        auto& stack = Resolve<ui::framework::IWindowsController>();
        // The top of the stack is the first entry, and emptiness is tested first because front()
        // needs at least one element.
        return stack.Windows().empty() ? std::string() : stack.Windows().front()->Name();
    }

    /// Lays the canvas out (as a UI pass does) without input.
    void Layout() { events->Process(scenes, SCREEN, {}, {}); }
    /// A finger down and up at a screen point, as two UI passes.
    void Tap(engine::core::Vector2 at) {
        using engine::input::PointerEvent;
        using engine::input::PointerPhase;
        // Press and release go in separate passes. No tween time passes here, so animations
        // started by the tap need Frames or Seconds afterwards.
        events->Process(scenes, SCREEN, {PointerEvent{0, PointerPhase::Down, at, {}}}, {});
        events->Process(scenes, SCREEN, {PointerEvent{0, PointerPhase::Up, at, {}}}, {});
    }
    /// The screen centre of a UI element after layout.
    engine::core::Vector2 CentreOf(const engine::scene::Component& element) {
        // Bounds are read only after a fresh pass, so they match the current layout. The element's
        // object must carry a RectTransform.
        Layout();
        auto* rect = element.GetGameObject().GetComponent<engine::ui::canvas::RectTransform>();
        return rect->WorldBounds().Center();
    }
    void Frames(int count) {
        // The scaled and unscaled deltas are equal, so tweens on either clock advance alike.
        for (int i = 0; i < count; ++i)
            tweens->Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    // Rounds to the nearest whole frame: 0.33 s gives 19.8, plus 0.5 is 20.3, cut to 20 frames.
    // Without the half, a product just under a whole number would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    /// The stage change requested on the stage entity, if any.
    std::string RequestedStage() {
        // Asked before Get, which the constructor also uses to put a component on an entity;
        // reading blindly could create the very request being tested for.
        if (!stage.Has<game::ecs::core::ChangeStageComponent>())
            return "none";
        switch (stage.Get<game::ecs::core::ChangeStageComponent>().Value) {
            case game::ecs::core::EGameStage::Start:
                return "Start";
            case game::ecs::core::EGameStage::Play:
                return "Play";
            case game::ecs::core::EGameStage::Pause:
                return "Pause";
            case game::ecs::core::EGameStage::Complete:
                return "Complete";
            case game::ecs::core::EGameStage::Lose:
                return "Lose";
        }
        // Reached only by a value outside the five named stages.
        return "?";
    }

    // Declaration order matters from here on: members are built top to bottom and destroyed in
    // reverse, so each one may use only those above it, as the scene manager uses the database and
    // the fakes use the journal.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene& scene = scenes.CreateScene("Level_1");
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<engine::tween::TweenManager> tweens =
        std::make_shared<engine::tween::TweenManager>();
    std::shared_ptr<engine::ecs::World> world = std::make_shared<engine::ecs::World>();
    engine::ecs::Entity stage;
    Calls calls;
    std::shared_ptr<FakePlayerData> playerData = std::make_shared<FakePlayerData>(calls);
    std::shared_ptr<FakeSceneLoading> sceneLoading = std::make_shared<FakeSceneLoading>(calls);
    engine::scene::GameObject* canvas = nullptr;
    engine::ui::events::EventSystem* events = nullptr;
    engine::di::Context project{"project"};
    // Takes the project context as its parent, which is how the windows get the bus, scene manager
    // and tweens that are bound only there.
    engine::di::Context game{"[GAME CONTEXT]", &project};
};

}  // namespace game::screens::hud::testing
