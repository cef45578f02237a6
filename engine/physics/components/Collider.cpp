/*
 * Finds the body a collider belongs to by walking up its ancestors.
 */
#include "engine/physics/components/Collider.h"

#include "engine/physics/components/Rigidbody.h"

namespace engine::physics::components {

Rigidbody* Collider::AttachedRigidbody() const {
    // Starts at the collider's own object; a disabled body is passed over.
    for (const scene::Transform* t = &GetTransform(); t; t = t->Parent())
        for (auto* body : t->GetGameObject().GetComponents<Rigidbody>())
            if (body->Enabled())
                return body;
    return nullptr;
}

}  // namespace engine::physics::components
