#pragma once
// NavMeshObstacle: a box (Center and full Size in the object's local space, scaled and turned
// with it) carved out of its scene's navigation mesh at bake time, with the agent radius kept
// around it. Moving it later does not re-carve.
#include "engine/scene/GameObject.h"

namespace engine::nav::components {

class NavMeshObstacle : public scene::Component {
public:
    core::Vector3 Center() const { return _center; }
    void SetCenter(core::Vector3 center) { _center = center; }
    core::Vector3 Size() const { return _size; }
    void SetSize(core::Vector3 size) { _size = size; }

    static void Describe(assets::TypeBuilder<NavMeshObstacle>& type) {
        type.Field("_center", &NavMeshObstacle::_center).Field("_size", &NavMeshObstacle::_size);
    }

private:
    core::Vector3 _center;
    core::Vector3 _size = core::Vector3::One();
};

}  // namespace engine::nav::components
