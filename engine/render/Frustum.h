#pragma once
// Frustum: the six clip planes of a view-projection matrix, for skipping what a camera (or the
// shadow map's light box) cannot see.
#include <array>

#include "engine/core/Vector3.h"
#include "engine/render/Matrix4x4.h"

namespace engine::render {

class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    /// False only when the sphere lies wholly outside one plane (so it may err on "visible").
    bool SphereVisible(core::Vector3 centre, float radius) const;

private:
    std::array<std::array<float, 4>, 6> _planes;  // normalised (a, b, c, d)
};

}  // namespace engine::render
