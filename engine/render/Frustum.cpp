#include "engine/render/Frustum.h"

#include <cmath>

namespace engine::render {

Frustum::Frustum(const Matrix4x4& vp) {
    // Each clip plane is the last row plus or minus one of the others (-w <= x, y, z <= w).
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            auto& pl = _planes[std::size_t(i * 2 + side)];
            float sign = side ? -1.0f : 1.0f;
            for (int c = 0; c < 4; ++c)
                pl[std::size_t(c)] = vp.At(3, c) + sign * vp.At(i, c);
            float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
            if (len > 0.0f)
                for (float& v : pl)
                    v /= len;
        }
}

bool Frustum::SphereVisible(core::Vector3 c, float r) const {
    for (const auto& p : _planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r)
            return false;
    return true;
}

}  // namespace engine::render
