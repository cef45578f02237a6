#pragma once
// Collider: the shape of an object for the physics system. A collider belongs to the
// Rigidbody on its object or nearest ancestor (one compound body); without one it is static
// level geometry. A trigger collider reports enter events and never pushes; it follows its
// own transform. Disabling a collider (or its object) takes it out of the simulation.
//
// Sizes are in the object's local units and scaled by its world scale.
#include "engine/physics/world/PhysicsTypes.h"
#include "engine/scene/GameObject.h"

namespace engine::physics::components {

class Rigidbody;

class Collider : public scene::Component {
public:
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger) {
        _isTrigger = isTrigger;
        ShapeEdited();
    }
    /// Local offset of the shape's centre.
    core::Vector3 Center() const { return _center; }
    void SetCenter(core::Vector3 center) {
        _center = center;
        ShapeEdited();
    }
    float Friction() const { return _friction; }
    void SetFriction(float friction) { _friction = friction; }
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness) { _bounciness = bounciness; }

    /// The enabled Rigidbody on this object or the nearest ancestor, or nullptr.
    Rigidbody* AttachedRigidbody() const;

    /// The shape in the object's own frame, sized by `scale` (the object's world scale).
    virtual world::ShapeDef Shape(core::Vector3 scale) const = 0;

    static void Describe(assets::TypeBuilder<Collider>& type) {
        type.Field("_isTrigger", &Collider::_isTrigger)
            .Field("_center", &Collider::_center)
            .Field("_friction", &Collider::_friction)
            .Field("_bounciness", &Collider::_bounciness);
    }

protected:
    // A size, centre or kind edited at run time: the physics system hears of it through the
    // transform it watches for static and trigger colliders.
    void ShapeEdited() {
        if (IsAttached())
            GetTransform().MarkChanged();
    }

private:
    bool _isTrigger = false;
    core::Vector3 _center;
    float _friction = 0.6f;
    float _bounciness = 0.0f;
};

}  // namespace engine::physics::components
