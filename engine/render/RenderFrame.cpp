/*
 * Works out the order in which cameras draw and widens a line of points into a strip facing the
 * eye. Both functions leave their input untouched and return a new vector.
 */
#include "engine/render/RenderFrame.h"

#include <algorithm>
#include <numeric>

namespace engine::render {

using core::Vector3;

std::vector<std::size_t> CameraDrawOrder(const RenderFrame& frame) {
    std::vector<std::size_t> order(frame.Cameras.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices, not cameras: depths 1, 0, 0 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return frame.Cameras[a].Settings.Depth < frame.Cameras[b].Settings.Depth;
    });
    return order;
}

std::vector<Vector3> LineStrip(const std::vector<Vector3>& points, float width, Vector3 eye) {
    std::vector<Vector3> strip;
    if (points.size() < 2)
        return strip;
    strip.reserve(points.size() * 2);
    Vector3 lastSide = Vector3::Right();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Tangent from the neighbours so joints bend smoothly instead of pinching.
        Vector3 a = points[i == 0 ? 0 : i - 1];
        // At either end the point itself stands in for the missing neighbour, giving a one-sided
        // tangent.
        Vector3 b = points[i + 1 < points.size() ? i + 1 : i];
        Vector3 tangent = (b - a).Normalized();
        Vector3 toEye = (eye - points[i]).Normalized();
        Vector3 side = Vector3::Cross(tangent, toEye).Normalized();
        // A usable side has length 1 and a degenerate one about 0, so 0.5 separates them.
        if (side.SqrMagnitude() < 0.5f)  // looking straight along the line, or a repeated point
            side = lastSide;
        lastSide = side;
        strip.push_back(points[i] - side * (width * 0.5f));
        strip.push_back(points[i] + side * (width * 0.5f));
    }
    return strip;
}

}  // namespace engine::render
