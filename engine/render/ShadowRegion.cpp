/*
 * Builds a tile grid over a camera's viewport that tells where shadows may fall, and answers
 * questions about it. FindShadowRegion sizes the grid, sweeps each caster's box along the light,
 * projects the swept shape through the camera and marks the tiles under its screen rectangle.
 * Touches and Covers turn a pixel rectangle into tiles with the same SpanOf that did the marking,
 * so both sides round alike. Boxes turns the grid back into pixel rectangles. Errors lean one way:
 * where a shape cannot be bounded, tiles are marked rather than left out.
 */
#include "engine/render/ShadowRegion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/render/Mesh.h"

namespace engine::render {

using core::Vector3;

namespace {

// The tiles under a screen rectangle, inclusive; false when it misses the viewport.
struct TileSpan {
    // The defaults describe an empty span: the last index lies before the first, so a loop over it
    // runs zero times.
    int C0 = 0, C1 = -1, R0 = 0, R1 = -1;
};

// Edges count as touching. An empty grid is refused first, because clamping to count - 1 needs at
// least one tile.
bool SpanOf(const ShadowRegion& region, const Rect& pixels, TileSpan& span) {
    const PixelBox& v = region.Viewport;
    if (region.Columns == 0 || region.Rows == 0 || pixels.X > float(v.X + v.Width) ||
        pixels.Y > float(v.Y + v.Height) || pixels.X + pixels.Width < float(v.X) ||
        pixels.Y + pixels.Height < float(v.Y))
        return false;
    const float tile = float(SHADOW_REGION_TILE);
    // Clamping keeps the part of a rectangle inside the viewport, and pulls a right or top edge
    // lying exactly on the border back into the last tile: with 4 columns, pixel 128 gives 4 and
    // becomes 3.
    auto clampTo = [](float value, int count) {
        return std::clamp(int(std::floor(value)), 0, count - 1);
    };
    span.C0 = clampTo((pixels.X - float(v.X)) / tile, region.Columns);
    span.C1 = clampTo((pixels.X + pixels.Width - float(v.X)) / tile, region.Columns);
    span.R0 = clampTo((pixels.Y - float(v.Y)) / tile, region.Rows);
    span.R1 = clampTo((pixels.Y + pixels.Height - float(v.Y)) / tile, region.Rows);
    return true;
}

std::array<Vector3, 8> Corners(Vector3 min, Vector3 max) {
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[std::size_t(i)] = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y,
                             (i & 4) ? max.z : min.z};
    return c;
}

// The screen box of `points`; false when one lies behind a perspective eye.
template <std::size_t N>
bool Picture(const CameraProjection& camera, const std::array<Vector3, N>& points, Rect& out) {
    // An orthographic projection has 1 in this corner and a perspective one has 0. Only the latter
    // has an eye point behind which a projected point is meaningless.
    const bool perspective = camera.Projection().At(3, 3) == 0.0f;
    constexpr float INF = std::numeric_limits<float>::infinity();
    float x0 = INF, y0 = INF, x1 = -INF, y1 = -INF;
    for (const Vector3& p : points) {
        const Vector3 s = camera.WorldToScreenPoint(p);
        // Written as a negated comparison so that a NaN depth is refused as well.
        if (perspective && !(s.z > 1e-4f))
            return false;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The corners of a draw's mesh box as its model places them, the box grown by `grow` world
// units along each of its axes first.
std::array<Vector3, 8> OrientedCorners(const MeshDraw& draw, float grow) {
    const MeshData& mesh = Primitive(draw.Mesh);
    Vector3 min = mesh.BoundsMin, max = mesh.BoundsMax;
    if (grow > 0.0f) {
        const float axes[3] = {draw.Model.MultiplyVector({1, 0, 0}).Magnitude(),
                               draw.Model.MultiplyVector({0, 1, 0}).Magnitude(),
                               draw.Model.MultiplyVector({0, 0, 1}).Magnitude()};
        // A flat axis (scale 0) cannot be grown in local units; the whole box stands in then.
        if (std::min({axes[0], axes[1], axes[2]}) < 1e-6f) {
            Vector3 wmin, wmax;
            WorldBounds(draw, wmin, wmax);
            return Corners(wmin - Vector3(grow, grow, grow), wmax + Vector3(grow, grow, grow));
        }
        // The model scales the box afterwards, so the growth is divided by each axis length first:
        // growing 0.5 on an axis of scale 2 adds 0.25 here, which becomes 0.5 in the world.
        const Vector3 local{grow / axes[0], grow / axes[1], grow / axes[2]};
        min = min - local;
        max = max + local;
    }
    auto corners = Corners(min, max);
    for (Vector3& c : corners)
        c = draw.Model.MultiplyPoint3x4(c);
    return corners;
}

void MarkAll(ShadowRegion& region) {
    std::fill(region.Marked.begin(), region.Marked.end(), std::uint8_t(1));
}

}  // namespace

bool ScreenBounds(const CameraProjection& camera, const MeshDraw& draw, Rect& out) {
    return Picture(camera, OrientedCorners(draw, 0.0f), out);
}

bool ShadowRegion::Touches(const Rect& pixels) const {
    TileSpan s;
    if (!SpanOf(*this, pixels, s))
        return false;
    for (int r = s.R0; r <= s.R1; ++r)
        for (int c = s.C0; c <= s.C1; ++c)
            if (Marked[std::size_t(r * Columns + c)])
                return true;
    return false;
}

bool ShadowRegion::Covers(const Rect& pixels) const {
    TileSpan s;
    // A rectangle off the viewport has no tiles to check, and is reported as not covered rather
    // than trivially covered.
    if (!SpanOf(*this, pixels, s))
        return false;
    for (int r = s.R0; r <= s.R1; ++r)
        for (int c = s.C0; c <= s.C1; ++c)
            if (!Marked[std::size_t(r * Columns + c)])
                return false;
    return true;
}

// Sweeps the rows from the bottom, carrying boxes that can still grow. If columns 1 and 2 match in
// rows 0 and 1 but only column 1 in row 2, the first box closes as 64 x 64 pixels at (32, 0) and a
// new one starts at row 2.
std::vector<PixelBox> ShadowRegion::Boxes(bool marked) const {
    const std::uint8_t want = marked ? 1 : 0;
    std::vector<PixelBox> done;
    // Boxes still open at the row below, as tile columns [c0, c1) with their first row.
    struct Open {
        int C0, C1, R0;
    };
    std::vector<Open> open, next;
    auto close = [&](const Open& o, int rowEnd) {
        const int x = Viewport.X + o.C0 * SHADOW_REGION_TILE;
        const int y = Viewport.Y + o.R0 * SHADOW_REGION_TILE;
        // The last column and row may stick out of the viewport: at a width of 100 the fourth tile
        // ends at 100, not 128.
        const int right =
            std::min(Viewport.X + o.C1 * SHADOW_REGION_TILE, Viewport.X + Viewport.Width);
        const int top =
            std::min(Viewport.Y + rowEnd * SHADOW_REGION_TILE, Viewport.Y + Viewport.Height);
        done.push_back({x, y, right - x, top - y});
    };
    for (int r = 0; r < Rows; ++r) {
        next.clear();
        for (int c = 0; c < Columns;) {
            if (Marked[std::size_t(r * Columns + c)] != want) {
                ++c;
                continue;
            }
            int end = c;
            while (end < Columns && Marked[std::size_t(r * Columns + end)] == want)
                ++end;
            // A box grows upward only when the run has exactly the same columns; any other run
            // starts a new box, which keeps every box a rectangle.
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Open& o) { return o.C0 == c && o.C1 == end; });
            if (same != open.end()) {
                next.push_back(*same);
                open.erase(same);
            } else {
                next.push_back({c, end, r});
            }
            c = end;
        }
        // Continued boxes were taken out above, so those still here ended below row r.
        for (const Open& o : open)
            close(o, r);
        std::swap(open, next);
    }
    for (const Open& o : open)
        close(o, Rows);
    return done;
}

ShadowRegion FindShadowRegion(const RenderFrame& frame, const ShadowFit& fit,
                              const CameraProjection& camera) {
    ShadowRegion region;
    const Rect px = camera.PixelRect();
    region.Viewport = {int(std::lround(px.X)), int(std::lround(px.Y)), int(std::lround(px.Width)),
                       int(std::lround(px.Height))};
    if (region.Viewport.Width <= 0 || region.Viewport.Height <= 0)
        return region;
    // Rounds up, so a partly filled tile counts: 100 pixels give (100 + 31) / 32 = 4 columns.
    region.Columns = (region.Viewport.Width + SHADOW_REGION_TILE - 1) / SHADOW_REGION_TILE;
    region.Rows = (region.Viewport.Height + SHADOW_REGION_TILE - 1) / SHADOW_REGION_TILE;
    region.Marked.assign(std::size_t(region.Columns * region.Rows), 0);

    const Vector3 light = fit.LightDirection;
    // The sweep below divides by -light.y, so a level or rising light would give endless or
    // backward shadows.
    if (!fit.Enabled || !(fit.TexelsPerUnit > 0.0f) || light.y > -1e-3f) {
        MarkAll(region);
        return region;
    }
    // Converts texels to world units: 2.5 texels at 50 texels per unit are 0.05 units.
    const float reach = SHADOW_LOOKUP_REACH_TEXELS / fit.TexelsPerUnit;
    const float bottom = fit.ReceiversBottom;
    for (std::size_t i : fit.Casters) {
        // The caster's box (grown by the reach) and where its corners land on the lowest
        // receivers' height along the light: the shape its shadow sweeps is their hull, so its
        // picture lies in theirs.
        std::array<Vector3, 16> hull;
        const auto corners = OrientedCorners(frame.Meshes[i], reach);
        for (std::size_t k = 0; k < 8; ++k) {
            const Vector3 c = corners[k];
            hull[k] = c;
            // Moves the corner along the light until its height equals bottom. From height 3 to 1
            // with light.y = -0.5 the factor is 2 / 0.5 = 4, and 3 - 0.5 * 4 = 1. A corner already
            // at or below bottom stays, since a negative factor would move it back toward the
            // light.
            hull[8 + k] = c.y <= bottom ? c : c + light * ((c.y - bottom) / -light.y);
        }
        Rect shadow;
        // One unbounded shadow could reach any tile, and with all of them marked the remaining
        // casters cannot add anything.
        if (!Picture(camera, hull, shadow)) {
            MarkAll(region);
            return region;
        }
        TileSpan s;
        if (!SpanOf(region, shadow, s))
            continue;
        for (int r = s.R0; r <= s.R1; ++r)
            for (int c = s.C0; c <= s.C1; ++c)
                region.Marked[std::size_t(r * region.Columns + c)] = 1;
    }
    return region;
}

}  // namespace engine::render
