/*
 * Runs the interface installer against templates that are each wrong in one way and checks how the
 * composition fails. Each case pairs a set of templates with a piece of text that the exception
 * must contain. The fixture registers the types and loaders, then the test composes a context over
 * a new, empty scene, catches the error and looks for objects left behind.
 */
#include "game/composition/GameUiPrefabInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Context.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/events/UiEventTypes.h"
#include "game/composition/GameTypes.h"

namespace game::testing {
namespace {

// A broken heads-up template fails the composition with an error naming the file, and leaves
// nothing of the interface in the scene.
struct BadTemplate {
    const char* Name;
    composition::GameUiPrefabInstaller::Templates Templates;
    const char* Fragment;
};

class GameUiPrefabInstallerErrors : public ::testing::TestWithParam<BadTemplate> {
protected:
    GameUiPrefabInstallerErrors()
        : assets((std::filesystem::path(BALLAST_SOURCE_DIR) / "assets").string(), registry),
          scenes(assets, registry) {
        engine::scene::RegisterSceneTypes(registry);
        engine::ui::events::RegisterUiTypes(registry);
        composition::RegisterGameTypes(registry);
        engine::scene::AddSceneLoaders(assets);
    }
    // The order of these three matters: the database is constructed from the registry and the
    // scene manager from both, and members are initialised in the order they are declared.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
};

// Starts from the default templates and changes one, so a failure can only come from that change.
// The plain function pointer accepts only lambdas that capture nothing.
composition::GameUiPrefabInstaller::Templates With(
    void (*change)(composition::GameUiPrefabInstaller::Templates&)) {
    composition::GameUiPrefabInstaller::Templates t;
    change(t);
    return t;
}

TEST_P(GameUiPrefabInstallerErrors, NamesTheTemplateAndLeavesTheSceneAsItWas) {
    engine::scene::Scene& scene = scenes.CreateScene("Level_Test");
    scenes.SetActiveScene(scene);
    engine::di::Context context("[GAME CONTEXT]");
    context.AddInstaller([this](engine::di::Container& c) {
        c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
    });
    context.AddInstaller(
        std::make_shared<composition::GameUiPrefabInstaller>(scene, GetParam().Templates));
    try {
        context.Run();
        // FAIL records the failure and returns from the test, so a composition that wrongly
        // succeeds skips the scene check.
        FAIL() << "the composition ran";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Fragment), std::string::npos) << e.what();
    }
    // Ends the frame first, so that any removal put off until then is done before the roots are
    // counted.
    scenes.EndOfFrame();
    EXPECT_TRUE(scene.RootObjects().empty());
}

// The first two cases name files that do not exist; the third names a template used elsewhere than
// as a canvas, so the error must give both the file and the reason. The last lambda turns Name
// into the test's suffix, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Templates, GameUiPrefabInstallerErrors,
    ::testing::Values(
        BadTemplate{"MissingCanvas", With([](auto& t) { t.canvas = "ui/NoSuchCanvas.json"; }),
                    "ui/NoSuchCanvas.json"},
        BadTemplate{"MissingView",
                    With([](auto& t) { t.inGameButtonsView = "ui/NoSuchButtons.json"; }),
                    "ui/NoSuchButtons.json"},
        BadTemplate{"CanvasWithoutCanvas", With([](auto& t) { t.canvas = "ui/HudTouchpad.json"; }),
                    "[GameUiPrefabInstaller] The canvas template ui/HudTouchpad.json has no "
                    "Canvas"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace game::testing
