/*
 * Turns an entity's prefab name into a scene object and hands back its linkable view. The entity
 * is only read: Spawn neither calls Link on the view nor stores it, so connecting the two is left
 * to the caller.
 */
#include "game/ecs/views/SpawnService.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/ecs/World.h"
#include "engine/scene/Template.h"
#include "game/ecs/core/PrefabComponent.h"

using engine::core::ErrorPrefix;

namespace game::ecs::views {

SpawnService::SpawnService(std::shared_ptr<data::catalogues::IPrefabsBase> prefabs,
                           std::shared_ptr<engine::scene::SceneManager> scenes)
    : _prefabsBase(std::move(prefabs)), _scenes(std::move(scenes)) {
    // The members are tested because the parameters have already been moved from.
    if (!_prefabsBase || !_scenes)
        throw std::invalid_argument(ErrorPrefix<SpawnService>() +
                                    "The catalogue and the scene manager are required");
}

core::ILinkable* SpawnService::Spawn(engine::ecs::Entity entity) {
    // Tested before the Get below, so the error can name the entity.
    if (!entity.Has<core::PrefabComponent>())
        throw std::runtime_error(ErrorPrefix<SpawnService>() +
                                 "Can't instantiate entity with uid: " + entity.ToString());
    std::shared_ptr<engine::scene::Template> source =
        _prefabsBase->Get(entity.Get<core::PrefabComponent>().Value);
    engine::scene::GameObject& object = _scenes->Instantiate(
        *source, engine::core::Vector3::Zero(), engine::core::Quaternion::Identity(), nullptr);
    // By now the object is in the scene, so a nullptr result does not mean that nothing was
    // created.
    return object.GetComponent<core::ILinkable>();
}

}  // namespace game::ecs::views
