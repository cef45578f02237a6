// Which installers a scene context runs is scene data: the names its composition object lists.
// A list the game cannot follow fails before anything is installed, naming the scene, the
// object and the installer; every shipped scene lists only installers the game has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Context.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/events/UiEventTypes.h"
#include "game/composition/GameTypes.h"
#include "game/composition/SceneInstallers.h"
#include "tests/support/ScratchDir.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Loads scenes from a chosen root through the real type registry, asset database and scene
// manager, and hands out the object that lists a scene's installers. A test calls Open first, then
// Load, then ContextOf on the loaded scene.
class SceneInstallers : public ::testing::Test {
protected:
    // The types are registered before the database and the manager are built from the registry.
    // Call it once per test: a second call would replace the registry while the old database and
    // manager still exist.
    void Open(const std::string& root) {
        registry = std::make_unique<engine::assets::TypeRegistry>();
        engine::scene::RegisterSceneTypes(*registry);
        engine::ui::events::RegisterUiTypes(*registry);
        composition::RegisterGameTypes(*registry);
        assets = std::make_unique<engine::assets::AssetDatabase>(root, *registry);
        engine::scene::AddSceneLoaders(*assets);
        scenes = std::make_unique<engine::scene::SceneManager>(*assets, *registry);
    }
    engine::scene::Scene& Load(const std::string& name) {
        auto op = scenes->LoadSceneAsync(name, engine::scene::LoadSceneMode::Additive);
        // The load moves on as frames end, so the loop has to drive it. The bound of 200 turns a
        // load that never finishes into a failed expectation.
        for (int i = 0; i < 200 && !op->IsDone(); ++i)
            scenes->EndOfFrame();
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a reference.
        EXPECT_TRUE(op->IsDone() && !op->Failed()) << name << ": " << op->Error();
        return *scenes->GetSceneByName(name);
    }
    static engine::scene::SceneContextObject* ContextOf(engine::scene::Scene& scene) {
        std::vector<engine::scene::SceneContextObject*> found;
        scene.CollectObjectsOfType(found, true);
        return found.empty() ? nullptr : found.front();
    }

    // Members are destroyed in reverse order, so the manager goes first, then the database, and
    // last the registry both were built from. Keep this order.
    std::unique_ptr<engine::assets::TypeRegistry> registry;
    std::unique_ptr<engine::assets::AssetDatabase> assets;
    std::unique_ptr<engine::scene::SceneManager> scenes;
};

TEST_F(SceneInstallers, AListTheGameCannotFollowFailsNamingSceneObjectAndInstaller) {
    struct Case {
        const char* Scene;
        const char* Installers;  // the JSON list
        const char* Error;
    };
    // Stale has an unknown name after a valid one, and NoVariables has known names but a scene
    // without what the second needs. In both a valid GameInstaller comes first, so adding
    // installers while still checking the list would leave it behind in the context.
    const Case cases[] = {
        {"Empty", "[]",
         "[SceneContext] Scene Empty, object \"[GAME CONTEXT]\" lists no installers"},
        {"Stale", R"(["GameInstaller", "TouchpadInstaller", "PaneloInstaller"])",
         "[SceneContext] Scene Stale, object \"[GAME CONTEXT]\": unknown installer "
         "\"TouchpadInstaller\""},
        {"NoVariables", R"(["GameInstaller", "EcsInstaller"])",
         "[SceneContext] Scene NoVariables, object \"[GAME CONTEXT]\", installer \"EcsInstaller\": "
         "EcsInstaller needs the scene's ScreenVariables"},
    };
    tests::support::ScratchDir dir;
    // An ofstream does not create missing directories, so without this the scene files would
    // silently not be written.
    fs::create_directories(dir.File("scenes"));
    for (const Case& c : cases)
        std::ofstream(dir.File("scenes/" + std::string(c.Scene) + ".json"))
            << R"({"scene": ")" << c.Scene
            << R"(", "objects": [{"name": "[GAME CONTEXT]", "components": [{"type": )"
            << R"("SceneContextObject", "Installers": )" << c.Installers << "}]}]}";
    Open(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Scene);
        auto* object = ContextOf(Load(c.Scene));
        ASSERT_TRUE(object);
        // A fresh context for each case, so the Run at the end tells only about this case's list.
        engine::di::Context context("[GAME CONTEXT]");
        try {
            composition::AddSceneInstallers(context, *object);
            FAIL() << "the list was accepted";
        } catch (const std::runtime_error& e) {
            // The whole message is compared, so a change of wording in the composition code has to
            // be made in the cases above as well.
            EXPECT_STREQ(e.what(), c.Error);
        }
        // Nothing of the list was added: the context runs empty.
        EXPECT_NO_THROW(context.Run());
    }
}

// Read from the files: the lists are data, checked as the composition will read them.
TEST(ShippedScenes, EveryCompositionListsOnlyKnownInstallersAndLevelsTheWholeGameScene) {
    const fs::path root = fs::path(BALLAST_SOURCE_DIR) / "assets" / "scenes";
    const auto& known = composition::KnownSceneInstallers();
    std::map<std::string, std::vector<std::string>> lists;  // scene -> installers
    // A std::function, because the lambda calls itself for child objects and needs a name with a
    // known type to do so.
    std::function<void(const nlohmann::json&, const std::string&)> walk =
        [&](const nlohmann::json& objects, const std::string& scene) {
            for (const auto& object : objects) {
                // A component without an Installers entry is recorded as an empty list, which the
                // check for emptiness below then reports. The result is assigned, so if a scene
                // had two such components the later one would count.
                for (const auto& component : object.value("components", nlohmann::json::array()))
                    if (component.value("type", "") == "SceneContextObject")
                        lists[scene] = component.value("Installers", std::vector<std::string>{});
                walk(object.value("children", nlohmann::json::array()), scene);
            }
        };
    // Scenes are keyed by file name without the extension, so Level_1.json is looked up as
    // "Level_1". A file that is not valid JSON makes parse throw, which fails the test.
    for (const auto& entry : fs::directory_iterator(root)) {
        std::ifstream in(entry.path());
        walk(nlohmann::json::parse(in)["objects"], entry.path().stem().string());
    }
    // This has to run before the lookups further down: operator[] adds an empty list for a missing
    // scene, and that would fail the check for emptiness here. A scene with no composition object
    // has no entry and is passed over.
    for (const auto& [scene, installers] : lists) {
        SCOPED_TRACE(scene);
        EXPECT_FALSE(installers.empty());
        for (const std::string& installer : installers)
            EXPECT_NE(std::find(known.begin(), known.end(), installer), known.end()) << installer;
    }
    const std::vector<std::string> level = {"GameInstaller", "GameUiPrefabInstaller",
                                            "EcsInstaller", "PaneloInstaller"};
    // The vectors are compared element by element, so the order of the installers counts too. A
    // missing level yields an empty list and fails against the four names.
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(lists["Level_" + std::to_string(i)], level) << i;
    EXPECT_EQ(lists["SplashScene"],
              (std::vector<std::string>{"SplashInstaller", "SplashUiPrefabInstaller",
                                        "PaneloInstaller"}));
    EXPECT_EQ(lists["MainMenu"], (std::vector<std::string>{"MenuInstaller", "MenuUiPrefabInstaller",
                                                           "PaneloInstaller"}));
    // Uses contains because operator[] would create the very entry whose absence is being checked.
    EXPECT_FALSE(lists.contains("LoadingScene")) << "the intermediate scene composes nothing";
}

}  // namespace
}  // namespace game::testing
