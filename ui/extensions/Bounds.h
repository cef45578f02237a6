#pragma once
// Bounds: an axis-aligned box given by its centre and full size (units of the space it was
// measured in). The default box is all zero.
#include <algorithm>

#include "engine/core/Vector3.h"

namespace ui::extensions {

struct Bounds {
    engine::core::Vector3 Center;
    engine::core::Vector3 Size;

    Bounds() = default;
    Bounds(engine::core::Vector3 center, engine::core::Vector3 size) : Center(center), Size(size) {}

    engine::core::Vector3 Extents() const { return Size * 0.5f; }
    engine::core::Vector3 Min() const { return Center - Extents(); }
    engine::core::Vector3 Max() const { return Center + Extents(); }

    /// Grows the box just enough to hold `point`.
    void Encapsulate(engine::core::Vector3 point) {
        const engine::core::Vector3 lo = Min(), hi = Max();
        SetMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
                  {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
    }
    void SetMinMax(engine::core::Vector3 min, engine::core::Vector3 max) {
        Center = (min + max) * 0.5f;
        Size = max - min;
    }

    bool operator==(const Bounds&) const = default;
};

}  // namespace ui::extensions
