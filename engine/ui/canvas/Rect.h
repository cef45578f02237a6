#pragma once
// An axis-aligned rectangle in some 2D space (a RectTransform's local space, or screen pixels).
#include "engine/core/Vector2.h"

namespace engine::ui::canvas {

struct Rect {
    float X = 0.0f;  // left
    float Y = 0.0f;  // bottom
    float Width = 0.0f;
    float Height = 0.0f;

    core::Vector2 Min() const { return {X, Y}; }
    core::Vector2 Max() const { return {X + Width, Y + Height}; }
    core::Vector2 Size() const { return {Width, Height}; }
    core::Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    /// Edges included, so a touch on a shared border hits both neighbours.
    bool Contains(core::Vector2 p) const {
        return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height;
    }
    /// Whether the two share some area; rectangles that only touch along an edge do not.
    bool Overlaps(const Rect& o) const {
        return X < o.X + o.Width && o.X < X + Width && Y < o.Y + o.Height && o.Y < Y + Height;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui::canvas
