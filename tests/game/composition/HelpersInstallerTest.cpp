// The drawing hooks for development overlays: each kind's callbacks are called once per late
// update by a renderer object made in the active scene, until their handle is disposed.
#include "game/composition/HelpersInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Context.h"
#include "engine/scene/SceneManager.h"

namespace game::testing {
namespace {

using namespace composition;

TEST(HelpersInstaller, EachKindsCallbacksRunOncePerLateUpdateUntilDisposed) {
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets(
        (std::filesystem::path(BALLAST_SOURCE_DIR) / "assets").string(), registry);
    engine::scene::SceneManager scenes(assets, registry);
    engine::scene::Scene& scene = scenes.CreateScene("Level_3");
    scenes.SetActiveScene(scene);
    engine::di::Context context("scene");
    context.AddInstaller([&](engine::di::Container& c) {
        c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
    });
    context.AddInstaller(std::make_shared<HelpersInstaller>());
    context.Run();

    // Made when the container started, each on its own object of the active scene.
    ASSERT_TRUE(scene.Find(HelpersInstaller::GUI_OBJECT_NAME));
    ASSERT_TRUE(scene.Find(HelpersInstaller::GIZMO_OBJECT_NAME));
    auto gui = context.GetContainer().Resolve<ImmediateGuiManager>();
    auto gizmos = context.GetContainer().Resolve<GizmoManager>();
    int guiCalls = 0, gizmoCalls = 0;
    auto guiHandle = gui->Add([&] { ++guiCalls; });
    auto gizmoHandle = gizmos->Add([&] { ++gizmoCalls; });
    scenes.Update(0.016f);
    scenes.LateUpdate(0.016f);
    scenes.LateUpdate(0.016f);
    EXPECT_EQ(guiCalls, 2);
    EXPECT_EQ(gizmoCalls, 2);
    guiHandle.Dispose();
    scenes.LateUpdate(0.016f);
    EXPECT_EQ(guiCalls, 2) << "a disposed callback is not called again";
    EXPECT_EQ(gizmoCalls, 3);
    EXPECT_EQ(gui->Count(), 0u);
    context.Dispose();
}

}  // namespace
}  // namespace game::testing
