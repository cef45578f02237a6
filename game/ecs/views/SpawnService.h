#pragma once
// SpawnService: makes an entity's view from the template its PrefabComponent names.
//
// The template is looked up in the template catalogue and instantiated at the world origin
// with no rotation and no parent, through the scene manager (whose injection hook hands the
// new objects their dependencies). The result is the first ILinkable on the new root, or
// nullptr when it has none.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/ecs/Entity.h"
#include "engine/scene/SceneManager.h"
#include "game/data/catalogues/IPrefabsBase.h"
#include "game/ecs/core/ILinkable.h"

namespace game::ecs::views {

template <class TEntity, class TObject>
class ISpawnService {
public:
    virtual ~ISpawnService() = default;
    virtual TObject Spawn(TEntity entity) = 0;
};

class SpawnService : public ISpawnService<engine::ecs::Entity, core::ILinkable*> {
public:
    using Inject = engine::di::Deps<data::catalogues::IPrefabsBase, engine::scene::SceneManager>;
    using Interfaces = engine::di::Implements<ISpawnService<engine::ecs::Entity, core::ILinkable*>>;

    SpawnService(std::shared_ptr<data::catalogues::IPrefabsBase> prefabs,
                 std::shared_ptr<engine::scene::SceneManager> scenes);

    /// Throws std::runtime_error "[SpawnService] Can't instantiate entity with uid: <entity>"
    /// when the entity has no PrefabComponent, and the catalogue's error for an unknown name.
    core::ILinkable* Spawn(engine::ecs::Entity entity) override;

private:
    std::shared_ptr<data::catalogues::IPrefabsBase> _prefabsBase;
    std::shared_ptr<engine::scene::SceneManager> _scenes;
};

}  // namespace game::ecs::views
