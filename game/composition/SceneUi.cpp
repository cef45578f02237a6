/*
 * Puts template instances into a chosen scene by making that scene the active one for the length
 * of the call. InstantiateCanvas loads its template, goes through InstantiateInScene, and then
 * checks that the new root can serve as a canvas.
 */
#include "game/composition/SceneUi.h"

#include <stdexcept>

#include "engine/ui/canvas/Canvas.h"

namespace game::composition {

engine::scene::GameObject& InstantiateInScene(engine::scene::SceneManager& scenes,
                                              engine::scene::Scene& scene,
                                              const engine::scene::Template& source) {
    engine::scene::Scene* active = scenes.GetActiveScene();
    // Switches only when needed. With no active scene beforehand there is nothing to go back to,
    // so `scene` stays active afterwards.
    if (active != &scene)
        scenes.SetActiveScene(scene);
    try {
        auto& object = scenes.Instantiate(source, {}, engine::core::Quaternion::Identity());
        if (active && active != &scene)
            scenes.SetActiveScene(*active);
        return object;
    } catch (...) {
        // A failed instantiation must not leave the wrong scene active either, so the switch is
        // undone before the error goes on.
        if (active && active != &scene)
            scenes.SetActiveScene(*active);
        throw;
    }
}

engine::scene::GameObject& InstantiateCanvas(engine::scene::SceneManager& scenes,
                                             engine::scene::Scene& scene, const std::string& path,
                                             const std::string& owner) {
    auto canvasTemplate = scenes.Assets().Load<engine::scene::Template>(path);
    engine::scene::GameObject& object = InstantiateInScene(scenes, scene, *canvasTemplate);
    if (!object.GetComponent<engine::ui::canvas::Canvas>()) {
        scenes.RequestDestroy(object);
        throw std::runtime_error("[" + owner + "] The canvas template " + path + " has no Canvas");
    }
    return object;
}

}  // namespace game::composition
