/*
 * Turns the installer names listed on a scene's composition object into installer objects and
 * hands them to a context. One static table pairs each name with a factory that takes the scene,
 * and both public functions read that table, so a name is known exactly when it has a row there.
 * Installers are all built first and added to the context afterwards; their bindings are not run
 * here.
 */
#include "game/composition/SceneInstallers.h"

#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/ErrorText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/composition/EcsInstaller.h"
#include "game/composition/EventAnalyticsInstaller.h"
#include "game/composition/GameContextInstallers.h"
#include "game/composition/GameInstaller.h"
#include "game/composition/GameUiPrefabInstaller.h"
#include "game/composition/HelpersInstaller.h"
#include "game/composition/MenuInstallers.h"
#include "game/composition/SplashInstallers.h"
#include "ui/install/PaneloInstaller.h"

using engine::core::ErrorPrefix;

namespace game::composition {

namespace {

using Factory = std::function<std::shared_ptr<engine::di::Installer>(engine::scene::Scene&)>;

// Built on the first call and constant afterwards, so pointers to its factories stay valid. Rows
// keep the order that KnownSceneInstallers reports.
const std::vector<std::pair<std::string, Factory>>& Catalogue() {
    static const std::vector<std::pair<std::string, Factory>> catalogue = {
        {"SplashInstaller", [](auto&) { return std::make_shared<SplashInstaller>(); }},
        {"SplashUiPrefabInstaller",
         [](auto& scene) { return std::make_shared<SplashUiPrefabInstaller>(scene); }},
        {"MenuInstaller", [](auto&) { return std::make_shared<MenuInstaller>(); }},
        {"MenuUiPrefabInstaller",
         [](auto& scene) { return std::make_shared<MenuUiPrefabInstaller>(scene); }},
        {"GameInstaller", [](auto&) { return std::make_shared<GameInstaller>(); }},
        {"GameUiPrefabInstaller",
         [](auto& scene) { return std::make_shared<GameUiPrefabInstaller>(scene); }},
        {"EcsInstaller",
         [](engine::scene::Scene& scene) -> std::shared_ptr<engine::di::Installer> {
             // The search runs when the factory is called, so the ScreenVariables must already be
             // in the scene when AddSceneInstallers runs. EcsInstaller is given the object itself,
             // not the pointer, hence the check first.
             ecs::views::ScreenVariables* variables = FindScreenVariables(scene);
             if (!variables)
                 throw std::runtime_error("EcsInstaller needs the scene's ScreenVariables");
             return std::make_shared<EcsInstaller>(*variables);
         }},
        {"PaneloInstaller",
         [](auto&) {
             return std::make_shared<ui::framework::PaneloInstaller>(
                 ui::framework::EWindowLayer::Local);
         }},
        {"EventAnalyticsInstaller",
         [](auto&) { return std::make_shared<EventAnalyticsInstaller>(); }},
        {"HelpersInstaller", [](auto&) { return std::make_shared<HelpersInstaller>(); }},
    };
    return catalogue;
}

}  // namespace

const std::vector<std::string>& KnownSceneInstallers() {
    // Copied from the catalogue once, on the first call; a new row there shows up here without a
    // second list to maintain.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, factory] : Catalogue())
            all.push_back(name);
        return all;
    }();
    return names;
}

void AddSceneInstallers(engine::di::Context& context, engine::scene::SceneContextObject& object) {
    engine::scene::Scene& scene = object.GetGameObject().GetScene();
    const std::string where = ErrorPrefix("SceneContext") + "Scene " + scene.Name() +
                              ", object \"" + object.GetGameObject().Name() + "\"";
    if (object.Installers().empty())
        throw std::runtime_error(where + " lists no installers");
    std::vector<std::shared_ptr<engine::di::Installer>> installers;
    for (const std::string& name : object.Installers()) {
        // Looked up afresh for each listed name. A name listed twice is not rejected: it yields
        // two separate installers.
        const Factory* factory = nullptr;
        for (const auto& [known, make] : Catalogue())
            if (known == name)
                factory = &make;
        if (!factory)
            throw std::runtime_error(where + ": unknown installer \"" + name + "\"");
        // Adds the scene, object and installer name to whatever a factory throws; without it the
        // missing ScreenVariables error would not say which scene lacks them.
        try {
            installers.push_back((*factory)(scene));
        } catch (const std::exception& e) {
            throw std::runtime_error(where + ", installer \"" + name + "\": " + e.what());
        }
    }
    // Reached only when every name gave an installer. If the third of three names is unknown, the
    // throw above discards the two already built and the context is unchanged.
    for (auto& installer : installers)
        context.AddInstaller(std::move(installer));
}

}  // namespace game::composition
