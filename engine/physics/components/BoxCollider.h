/*
 * Turns an edited box size and centre into the shape the physics system simulates; each setter
 * marks the transform changed, so the next step compares shapes again.
 */
#pragma once
#include <cmath>

#include "engine/physics/components/Collider.h"

namespace engine::physics::components {

/// A box of full size Size (local units) around Center.
class BoxCollider : public Collider {
public:
    core::Vector3 Size() const { return _size; }
    void SetSize(core::Vector3 size) {
        _size = size;
        ShapeEdited();
    }

    world::ShapeDef Shape(core::Vector3 scale) const override {
        world::ShapeDef s;
        s.Type = world::ShapeType::Box;
        s.Center = core::Vector3::Scale(Center(), scale);
        // A mirrored (negative) scale still gives positive half sizes: size 2 at scale -3 gives 3.
        // The centre keeps the sign.
        s.HalfExtents = {std::fabs(_size.x * scale.x) * 0.5f, std::fabs(_size.y * scale.y) * 0.5f,
                         std::fabs(_size.z * scale.z) * 0.5f};
        return s;
    }

    static void Describe(assets::TypeBuilder<BoxCollider>& type) {
        type.Base<Collider>().Field("_size", &BoxCollider::_size);
    }

private:
    core::Vector3 _size = core::Vector3::One();
};

}  // namespace engine::physics::components
