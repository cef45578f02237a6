// level_complete_preview: draws the level-complete screen over Level_1 in a real window and
// writes the picture.
//
//   level_complete_preview OUT.png
//
// The level is loaded with the executable's own types; the result windows are composed with
// stand-in services, the player's progress at Level_3, and the window opened as level end
// opens it. On 540 x 960: the panel (40..500, 260..780), the label "Level 3" around y 700,
// "Complete!" around y 590, the green next-level button (90..450, 315..425).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/AppModules.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Context.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "game/screens/menus/MenuTypes.h"
#include "game/screens/menus/MenuWindows.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/ScreenPreview.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/install/PaneloInstaller.h"
#include "ui/install/UiBindExtensions.h"

namespace {

using namespace game::screens::menus;

int Run(const std::string& out) {
    game::testing::Calls calls;  // what the screens ask of their services: nobody reads it here
    namespace fs = std::filesystem;
    const fs::path root = fs::path(BALLAST_SOURCE_DIR) / "assets";
    engine::assets::TypeRegistry registry;
    app::AppModules modules = app::MakeAppModules();
    app::RegisterTypes(registry, modules);
    if (!registry.Find<LevelCompleteView>())
        RegisterMenuTypes(registry);
    engine::assets::AssetDatabase assets(root, registry);
    app::AddLoaders(assets, modules);
    engine::scene::SceneManager scenes(assets, registry);
    auto op = scenes.LoadSceneAsync("Level_1");
    for (int guard = 0; !op->IsDone() && guard < 10000; ++guard)
        scenes.EndOfFrame();
    if (op->Failed()) {
        std::fprintf(stderr, "level_complete_preview: Level_1: %s\n", op->Error().c_str());
        return 1;
    }

    auto bus = std::make_shared<engine::signals::SignalBus>();
    auto tweens = std::make_shared<engine::tween::TweenManager>();
    engine::di::Context project("project");
    project.AddInstaller([&](engine::di::Container& c) {
        c.Bind<engine::signals::SignalBus>().FromInstance(bus);
        c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
        c.Bind<engine::tween::TweenManager>().FromInstance(tweens);
    });
    project.Run();

    auto& canvas =
        scenes.Instantiate(assets.Load<engine::scene::Template>("ui/MenuCanvas.json")->Root());
    auto progress = std::make_shared<game::testing::FakePlayerData>(calls);
    progress->GetData().Level = game::services::state::EScene::Level_3;
    engine::di::Context game("[GAME CONTEXT]", &project);
    game.AddInstaller([&](engine::di::Container& c) {
        using ui::framework::UiBindExtensions;
        c.Bind<PlayerDataService>().FromInstance(progress);
        c.Bind<ISceneLoadingManager>().FromInstance(
            std::make_shared<game::testing::FakeSceneLoading>(calls));
        c.Bind<utils::services::IAnalyticsService>().FromInstance(
            std::make_shared<game::testing::FakeAnalytics>(calls));
        c.BindInterfacesAndSelfTo<LevelCompleteWindow>().AsSingle();
        UiBindExtensions::BindUiView<LevelCompleteController, LevelCompleteView>(
            c, assets.Load<engine::scene::Template>("ui/LevelComplete.json"),
            canvas.GetTransform().SelfRef<engine::scene::Transform>());
    });
    game.AddInstaller(
        std::make_shared<ui::framework::PaneloInstaller>(ui::framework::EWindowLayer::Local));
    game.Run();
    ui::framework::SignalExtensions::OpenWindow<LevelCompleteWindow>(*bus);

    tests::support::DrawScreensToPng(scenes, assets, root, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tests::support::PreviewMain(argc, argv, "level_complete_preview", Run);
}
