/*
 * Builds a capsule shape from a radius, a full height and an axis, scaled by the object's world
 * scale. The shape is laid out along local Y and turned onto X or Z when the direction asks for
 * it.
 */
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/physics/components/Collider.h"

namespace engine::physics::components {

/// A capsule of Radius and full Height (caps included) along local axis Direction
/// (0 = X, 1 = Y, 2 = Z). A height below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeEdited();
    }
    float Height() const { return _height; }
    void SetHeight(float height) {
        _height = height;
        ShapeEdited();
    }
    int Direction() const { return _direction; }
    void SetDirection(int direction) {
        _direction = direction;
        ShapeEdited();
    }

    world::ShapeDef Shape(core::Vector3 scale) const override {
        float sx = std::fabs(scale.x), sy = std::fabs(scale.y), sz = std::fabs(scale.z);
        world::ShapeDef s;
        s.Type = world::ShapeType::Capsule;
        s.Center = core::Vector3::Scale(Center(), scale);
        // Y is the default, so a direction other than 0 or 2 also ends up here. The cross-section
        // must stay round, so the larger of the two sideways scales sizes the radius.
        float along = sy, across = std::max(sx, sz);
        if (_direction == 0) {
            along = sx;
            across = std::max(sy, sz);
            s.Rotation = core::Quaternion::Euler(0, 0, 90);  // local Y onto X
        } else if (_direction == 2) {
            along = sz;
            across = std::max(sx, sy);
            s.Rotation = core::Quaternion::Euler(90, 0, 0);  // local Y onto Z
        }
        s.Radius = _radius * across;
        // Height includes the caps, so it can't drop below the diameter: with the default sizes at
        // scale (3, 1, 1), the radius is 1.5 and the height rises from 2 to 3, a sphere.
        s.Height = std::max(_height * along, 2 * s.Radius);
        return s;
    }

    static void Describe(assets::TypeBuilder<CapsuleCollider>& type) {
        type.Base<Collider>()
            .Field("_radius", &CapsuleCollider::_radius)
            .Field("_height", &CapsuleCollider::_height)
            .Field("_direction", &CapsuleCollider::_direction);
    }

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine::physics::components
