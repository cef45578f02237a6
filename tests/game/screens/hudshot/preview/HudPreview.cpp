// hud_preview: draws the heads-up window over Level_1 in a real window and writes the picture.
//
//   hud_preview OUT.png
//
// The level is loaded with the executable's own types; the heads-up windows are composed with
// stand-in services, opened as level start opens them, and given one frame of play: the pad
// pressed (joystick at its place), a hit from 100 to 60 hit points (yellow bar at 60 %, the
// flash under way). Positions: knob (150, 260), base (120, 230), bar (150, 620, over the grass
// left of the path) on 540 x 960.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/AppModules.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Context.h"
#include "engine/ecs/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/screens/hud/HudTypes.h"
#include "game/screens/hud/HudWindows.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/ScreenPreview.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/install/PaneloInstaller.h"
#include "ui/install/UiBindExtensions.h"

namespace {

using namespace game::screens::hud;

// PauseGame drops its flag, so showing the menu window here would stop nothing. Run needs no pause
// state, since it steps the tweens by hand.
class NoPause : public IPauseService {
public:
    void PauseGame(bool) override {}
};

// Returns 1 when Level_1 fails to load, before any window is composed, and 0 after the picture is
// drawn. The locals die in reverse order of declaration: the game context goes before the project
// context it points to, and both go before the scenes and assets they were given by reference.
int Run(const std::string& out) {
    game::testing::Calls calls;  // what the screens ask of their services: nobody reads it here
    namespace fs = std::filesystem;
    const fs::path root = fs::path(BALLAST_SOURCE_DIR) / "assets";
    engine::assets::TypeRegistry registry;
    app::AppModules modules = app::MakeAppModules();
    app::RegisterTypes(registry, modules);
    // ProgressBar stands for the whole set of heads-up types: if the modules have registered it,
    // registering the set again is skipped. This comes before any template or level is loaded
    // through the registry.
    if (!registry.Find<ProgressBar>())
        RegisterHudTypes(registry);
    engine::assets::AssetDatabase assets(root, registry);
    app::AddLoaders(assets, modules);
    engine::scene::SceneManager scenes(assets, registry);
    auto op = scenes.LoadSceneAsync("Level_1");
    // Ending frames by hand drives the load, as no main loop runs yet. The guard stops a load that
    // never finishes from hanging the tool.
    for (int guard = 0; !op->IsDone() && guard < 10000; ++guard)
        scenes.EndOfFrame();
    if (op->Failed()) {
        std::fprintf(stderr, "hud_preview: Level_1: %s\n", op->Error().c_str());
        return 1;
    }

    auto bus = std::make_shared<engine::signals::SignalBus>();
    auto tweens = std::make_shared<engine::tween::TweenManager>();
    auto world = std::make_shared<engine::ecs::World>();
    world->NewEntity().Get<game::ecs::core::GameStageComponent>().Value =
        game::ecs::core::EGameStage::Start;

    engine::di::Context project("project");
    project.AddInstaller([&](engine::di::Container& c) {
        c.Bind<engine::signals::SignalBus>().FromInstance(bus);
        c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
        c.Bind<engine::tween::TweenManager>().FromInstance(tweens);
        // Both signals are declared in the outer context before the game context builds the views
        // that follow them; Run fires them on this same bus.
        c.DeclareSignal<game::ecs::systems::SignalJoystickUpdate>();
        c.DeclareSignal<game::ecs::systems::SignalHpUpdate>();
    });
    project.Run();

    // The canvas is instantiated before the game context because its transform is the parent
    // handed to the three view bindings below.
    auto& canvas =
        scenes.Instantiate(assets.Load<engine::scene::Template>("ui/HudCanvas.json")->Root());
    auto view = [&](const char* path) { return assets.Load<engine::scene::Template>(path); };
    engine::di::Context game("[GAME CONTEXT]", &project);
    game.AddInstaller([&](engine::di::Container& c) {
        using ui::framework::UiBindExtensions;
        c.Bind<engine::ecs::World>().FromInstance(world);
        // The fakes share calls, which is declared first in Run and therefore outlives both
        // containers.
        c.Bind<PlayerDataService>().FromInstance(
            std::make_shared<game::testing::FakePlayerData>(calls));
        c.Bind<IPauseService>().FromInstance(std::make_shared<NoPause>());
        c.Bind<ISceneLoadingManager>().FromInstance(
            std::make_shared<game::testing::FakeSceneLoading>(calls));
        c.Bind<utils::services::IAnalyticsService>().FromInstance(
            std::make_shared<game::testing::FakeAnalytics>(calls));
        c.BindInterfacesAndSelfTo<GameHudWindow>().AsSingle();
        c.BindInterfacesAndSelfTo<InGameMenuWindow>().AsSingle();
        auto parent = canvas.GetTransform().SelfRef<engine::scene::Transform>();
        UiBindExtensions::BindUiView<InGameButtonsController, InGameButtonsView>(
            c, view("ui/HudInGameButtons.json"), parent);
        UiBindExtensions::BindUiView<InGameMenuController, InGameMenuView>(
            c, view("ui/HudInGameMenu.json"), parent);
        UiBindExtensions::BindUiView<game::input::TouchpadViewController,
                                     game::input::TouchpadView>(c, view("ui/HudTouchpad.json"),
                                                                parent);
    });
    game.AddInstaller(
        std::make_shared<ui::framework::PaneloInstaller>(ui::framework::EWindowLayer::Local));
    game.Run();
    // Initialize is called by hand, once game.Run() has made the controller resolvable and before
    // the window that shows the pad is opened.
    game.GetContainer().Resolve<game::input::TouchpadViewController>()->Initialize();

    ui::framework::SignalExtensions::OpenWindow(*bus, std::string("GameHudWindow"));
    // The first report equals the maximum of 100, so it counts as no loss and starts no flash. The
    // 12 steps of 1/60 s (0.2 s) let the full bar settle before the hit.
    bus->Fire(game::ecs::systems::SignalHpUpdate{100, {150, 620}});
    for (int i = 0; i < 12; ++i)
        tweens->Update(1.0f / 60.0f, 1.0f / 60.0f);
    // The first vector places the knob, the second the base. The flag must be true, as a release
    // hides both.
    bus->Fire(game::ecs::systems::SignalJoystickUpdate{true, {150, 260}, {120, 230}});
    // Going from 100 to 60 is a loss, so the flash starts. Six steps make 0.1 s: enough for the
    // fill to reach 0.6, but a third of the flash's first 0.3 s, so the vignette has grown from 1
    // to about 1.67. About 36 steps would end the flash and hide it from the picture.
    bus->Fire(game::ecs::systems::SignalHpUpdate{60, {150, 620}});
    for (int i = 0; i < 6; ++i)
        tweens->Update(1.0f / 60.0f, 1.0f / 60.0f);

    tests::support::DrawScreensToPng(scenes, assets, root, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The value Run returns matters to the screenshot test, which expects exit code 0 before it
    // reads the picture.
    return tests::support::PreviewMain(argc, argv, "hud_preview", Run);
}
