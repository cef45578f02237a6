#pragma once
#include <algorithm>
#include <cmath>

#include "engine/physics/components/Collider.h"

namespace engine::physics::components {

/// A sphere of Radius (local units, scaled by the largest axis of the world scale).
class SphereCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeEdited();
    }

    world::ShapeDef Shape(core::Vector3 scale) const override {
        world::ShapeDef s;
        s.Type = world::ShapeType::Sphere;
        s.Center = core::Vector3::Scale(Center(), scale);
        s.Radius = _radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        return s;
    }

    static void Describe(assets::TypeBuilder<SphereCollider>& type) {
        type.Base<Collider>().Field("_radius", &SphereCollider::_radius);
    }

private:
    float _radius = 0.5f;
};

}  // namespace engine::physics::components
