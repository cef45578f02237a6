#pragma once
// ILinkable: what the entity model needs of a view, the scene object that represents an entity.
//
// Views belong to their scene; entities hold them only as Ref<ILinkable> (LinkComponent), which
// reads empty once the view's object is destroyed.
#include <cstdint>

#include "engine/ecs/Entity.h"

namespace engine::scene {
class Transform;
}

namespace game::ecs::core {

class ILinkable {
public:
    virtual ~ILinkable() = default;

    /// The hash code of the view's transform object.
    virtual std::int32_t Hash() const = 0;
    /// The view object's transform (world position and rotation, parent, local values).
    /// Named like the scene components' accessor so a view deriving from both resolves the
    /// two with one override.
    virtual engine::scene::Transform& GetTransform() const = 0;
    /// The engine's instance id of the view's scene object.
    virtual std::int32_t EngineInstanceId() const = 0;
    /// Binds the view to an entity; may fill in components of the entity from the view.
    virtual void Link(engine::ecs::Entity entity) = 0;
    /// Destroys the view's scene object (deferred to the end of the frame by the engine).
    virtual void DestroyObject() = 0;
};

}  // namespace game::ecs::core
