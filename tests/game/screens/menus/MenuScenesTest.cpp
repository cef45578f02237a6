// The splash and main-menu scene files load with the engine's types and carry what their
// compositions look for: the context object under its name, a camera and an event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/UiEventTypes.h"

namespace {

// Loads each listed scene with a fresh registry, asset database and scene manager, then counts
// what its root objects carry. Types and loaders are registered before the load starts, so that
// they are in place when the scene file is read. Each case pairs a scene with the name its context
// object must have.
struct SceneCase {
    const char* scene;
    const char* context;
};

class MenuScenes : public ::testing::TestWithParam<SceneCase> {};

TEST_P(MenuScenes, TheSceneFileLoadsWithItsContextCameraAndEventSystem) {
    engine::assets::TypeRegistry registry;
    engine::scene::RegisterSceneTypes(registry);
    engine::render::RegisterRenderTypes(registry);
    engine::ui::events::RegisterUiTypes(registry);
    engine::assets::AssetDatabase assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "assets",
                                         registry);
    engine::scene::AddSceneLoaders(assets);
    engine::scene::SceneManager scenes(assets, registry);

    auto op = scenes.LoadSceneAsync(GetParam().scene);
    // The load moves on as frames end, so the loop plays them. The guard turns a load that never
    // finishes into a failed assertion instead of a hang.
    for (int guard = 0; !op->IsDone() && guard < 1000; ++guard)
        scenes.EndOfFrame();
    ASSERT_TRUE(op->IsDone());
    ASSERT_FALSE(op->Failed()) << op->Error();

    int contexts = 0, cameras = 0, eventSystems = 0;
    for (auto* scene : scenes.LoadedScenes())
        for (auto* root : scene->RootObjects()) {
            // Both the component and the name must match: a context under another name leaves the
            // count at 0. Only root objects are looked at, so a camera placed on a child would not
            // count either.
            if (root->GetComponent<engine::scene::SceneContextObject>() &&
                root->Name() == GetParam().context)
                ++contexts;
            cameras += root->GetComponent<engine::render::Camera>() ? 1 : 0;
            eventSystems += root->GetComponent<engine::ui::events::EventSystem>() ? 1 : 0;
        }
    // Exactly one of each, over all loaded scenes: a missing object gives 0, a duplicate 2, and
    // both fail.
    EXPECT_EQ(contexts, 1);
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(eventSystems, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, MenuScenes,
                         ::testing::Values(SceneCase{"SplashScene", "[GAME CONTEXT]"},
                                           SceneCase{"MainMenu", "[MENU CONTEXT]"}));

}  // namespace
