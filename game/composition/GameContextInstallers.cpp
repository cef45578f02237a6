/*
 * Looks up the scene's ScreenVariables and queues the installers that build a level's context. The
 * lookup comes first because EcsInstaller takes the object by reference and cannot be made without
 * it.
 */
#include "game/composition/GameContextInstallers.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/ErrorText.h"
#include "game/composition/EcsInstaller.h"
#include "game/composition/GameInstaller.h"
#include "game/composition/GameUiPrefabInstaller.h"
#include "ui/install/PaneloInstaller.h"

using engine::core::ErrorPrefix;

namespace game::composition {

// With several in the scene, the first one collected is used and the others are ignored without an
// error.
ecs::views::ScreenVariables* FindScreenVariables(engine::scene::Scene& scene) {
    std::vector<ecs::views::ScreenVariables*> found;
    scene.CollectObjectsOfType(found, true);
    return found.empty() ? nullptr : found.front();
}

void AddGameContextInstallers(engine::di::Context& game, engine::scene::Scene& scene) {
    ecs::views::ScreenVariables* screenVariables = FindScreenVariables(scene);
    // Checked before the first AddInstaller, so a throw leaves the context without a partial list.
    if (!screenVariables)
        throw std::runtime_error(ErrorPrefix("GameContext") + "The scene " + scene.Name() +
                                 " has no ScreenVariables");
    game.AddInstaller(std::make_shared<GameInstaller>());
    game.AddInstaller(std::make_shared<GameUiPrefabInstaller>(scene));
    game.AddInstaller(std::make_shared<EcsInstaller>(*screenVariables));
    game.AddInstaller(std::make_shared<ui::framework::PaneloInstaller>());
}

}  // namespace game::composition
