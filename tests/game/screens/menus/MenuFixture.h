#pragma once
// The menu, result and transition windows composed as the scenes compose them: a project
// context with the signal bus (the question signal declared), the scene manager and the
// tweens; a scene context with fakes of the service interfaces, the windows, every view
// bound from its template under the menu canvas, and the Local window stack. Input goes
// through a real event system on a 540 x 960 screen; frames step the tweens by 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Context.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/UiEventTypes.h"
#include "game/screens/menus/FocusViewController.h"
#include "game/screens/menus/MenuTypes.h"
#include "game/screens/menus/MenuWindows.h"
#include "game/screens/menus/SignalQuestionChoice.h"
#include "game/services/sceneloading/SceneNames.h"
#include "tests/support/FakeGameServices.h"
#include "ui/controls/RegisterControlTypes.h"
#include "ui/framework/IWindowsController.h"
#include "ui/install/PaneloInstaller.h"
#include "ui/install/UiBindExtensions.h"

namespace game::screens::menus::testing {

using game::testing::Calls;
using game::testing::FakeAnalytics;
using game::testing::FakePlayerData;
using game::testing::FakeSceneLoading;

class FakeQuit : public IApplicationQuit {
public:
    explicit FakeQuit(Calls& calls) : _calls(calls) {}
    void Quit() override { _calls.push_back("quit"); }

private:
    Calls& _calls;
};

class MenuFixture : public ::testing::Test {
protected:
    static constexpr engine::core::Vector2 SCREEN{540, 960};

    MenuFixture()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "assets", registry),
          scenes(assets, registry) {
        engine::scene::RegisterSceneTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::ui::events::RegisterUiTypes(registry);
        ui::controls::RegisterControlTypes(registry);
        RegisterMenuTypes(registry);

        project.AddInstaller([this](engine::di::Container& c) {
            c.Bind<engine::signals::SignalBus>().FromInstance(bus);
            c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
            c.Bind<engine::tween::TweenManager>().FromInstance(tweens);
            c.DeclareSignal<game::composition::SignalQuestionChoice>();
        });
        project.Run();
        canvas =
            &scenes.Instantiate(assets.Load<engine::scene::Template>("ui/MenuCanvas.json")->Root());
        events =
            &scene.CreateGameObject("EventSystem").AddComponent<engine::ui::events::EventSystem>();
    }

    ~MenuFixture() override {
        game.Dispose();
        project.Dispose();
    }

    /// Composes the scene with `stored` as the player's progress; the splash window only
    /// when asked, since its controller loads a scene as soon as the container starts.
    void Compose(EScene stored = EScene::Level_1, bool withSplash = false) {
        playerData->Data.Level = stored;
        game.AddInstaller([this, withSplash](engine::di::Container& c) {
            using ui::framework::UiBindExtensions;
            c.Bind<PlayerDataService>().FromInstance(playerData);
            c.Bind<ISceneLoadingManager>().FromInstance(
                std::make_shared<FakeSceneLoading>(calls, "Level_3"));
            c.Bind<utils::services::IAnalyticsService>().FromInstance(
                std::make_shared<FakeAnalytics>(calls));
            c.Bind<IApplicationQuit>().FromInstance(std::make_shared<FakeQuit>(calls));
            auto parent = canvas->GetTransform().SelfRef<engine::scene::Transform>();
            if (withSplash) {
                c.BindInterfacesAndSelfTo<SplashScreenWindow>().AsSingle();
                UiBindExtensions::BindUiView<SplashScreenViewController, SplashScreenView>(
                    c, Template("ui/MenuSplashScreen.json"), parent);
            }
            c.BindInterfacesAndSelfTo<MainMenuWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<LevelCompleteWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<GameOverWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<ConsentWindow>().AsSingle();
            UiBindExtensions::BindUiView<MainMenuViewController, MainMenuView>(
                c, Template("ui/MenuMainMenu.json"), parent);
            UiBindExtensions::BindUiView<LevelCompleteController, LevelCompleteView>(
                c, Template("ui/LevelComplete.json"), parent);
            UiBindExtensions::BindUiView<GameOverController, GameOverView>(
                c, Template("ui/GameOver.json"), parent);
            UiBindExtensions::BindUiView<ConsentPopUpViewController, ConsentPopUpTarget>(
                c, Template("ui/ConsentPopUp.json"), parent);
            // Made when the container starts, so it initialises with the others.
            UiBindExtensions::BindUiView<FocusViewController, FocusView>(
                c, Template("ui/FocusBackdrop.json"), parent, UiBindExtensions::OnSpawned{});
        });
        game.AddInstaller(
            std::make_shared<ui::framework::PaneloInstaller>(ui::framework::EWindowLayer::Local));
        game.Run();
    }

    std::shared_ptr<const engine::scene::Template> Template(const std::string& path) {
        return assets.Load<engine::scene::Template>(path);
    }
    template <class T>
    T& Resolve() {
        return *game.GetContainer().Resolve<T>();
    }

    /// The names of the open windows of the Local stack, top first.
    std::vector<std::string> OpenWindows() {
        std::vector<std::string> names;
        for (const auto& w : Resolve<ui::framework::IWindowsController>().Windows())
            names.push_back(w->Name());
        return names;
    }

    void Layout() { events->Process(scenes, SCREEN, {}, {}); }
    /// A finger down and up at a screen point, as two UI passes.
    void Tap(engine::core::Vector2 at) {
        using engine::input::PointerEvent;
        using engine::input::PointerPhase;
        events->Process(scenes, SCREEN, {PointerEvent{0, PointerPhase::Down, at, {}}}, {});
        events->Process(scenes, SCREEN, {PointerEvent{0, PointerPhase::Up, at, {}}}, {});
    }
    /// Taps the centre of a control after layout.
    void TapOn(const engine::scene::Component& element) {
        Layout();
        auto* rect = element.GetGameObject().GetComponent<engine::ui::canvas::RectTransform>();
        Tap(rect->WorldBounds().Center());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            tweens->Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene& scene = scenes.CreateScene("Level_3");
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<engine::tween::TweenManager> tweens =
        std::make_shared<engine::tween::TweenManager>();
    Calls calls;
    std::shared_ptr<FakePlayerData> playerData = std::make_shared<FakePlayerData>(calls);
    engine::scene::GameObject* canvas = nullptr;
    engine::ui::events::EventSystem* events = nullptr;
    engine::di::Context project{"project"};
    engine::di::Context game{"[GAME CONTEXT]", &project};
};

}  // namespace game::screens::menus::testing
