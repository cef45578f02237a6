#pragma once
// ShadowRegion: the pixels of the first camera that this frame's shadow map can darken, as a
// grid of whole tiles. Everywhere else the shadow lookup is known to give full light, so the
// renderer draws those pixels with a program that leaves the lookup out. That matters on a
// software GL (Mesa's llvmpipe): its shaders run every tap of the lookup for every pixel,
// whatever a branch around it says.
//
// A caster's shadow falls along the light from its bounds down to the lowest receiver the map
// was fitted to (ShadowFit::ReceiversBottom). The region is that swept box, grown by how far
// the soft lookup reaches (SHADOW_LOOKUP_REACH_TEXELS), as the camera sees it, for every caster
// drawn into the map. A receiver point outside it reads only texels no caster wrote. Where the
// sweep cannot be bounded (a light that does not point down, a box behind a perspective eye)
// every tile is marked. Pure math (no GL), tested headless.
#include <cstdint>
#include <vector>

#include "engine/render/CameraProjection.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ShadowFit.h"

namespace engine::render {

inline constexpr int SHADOW_REGION_TILE = 32;  // pixels on a side
/// Texels from a receiver point's place in the map to the farthest texel its lookup reads:
/// the taps sit 0.75 texel off the point and each blends the texels within one more; the rest
/// is a margin for rounding.
inline constexpr float SHADOW_LOOKUP_REACH_TEXELS = 2.5f;

/// A rectangle of whole screen pixels, origin at the bottom-left.
struct PixelBox {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const PixelBox&) const = default;
};

struct ShadowRegion {
    /// The camera's pixel rectangle; tiles start at its bottom-left corner, and the last column
    /// and row are cut to it.
    PixelBox Viewport;
    int Columns = 0, Rows = 0;
    /// Columns x Rows, row by row from the bottom; 1 where a shadow may fall.
    std::vector<std::uint8_t> Marked;

    /// Whether some / every tile under `pixels` (screen pixels) is marked. Only the part of
    /// `pixels` inside the viewport counts; a box wholly outside it touches nothing.
    bool Touches(const Rect& pixels) const;
    bool Covers(const Rect& pixels) const;
    /// The marked (`marked` true) or the unmarked tiles as non-overlapping boxes of screen
    /// pixels within the viewport; runs along a row are merged, and so are equal runs of the
    /// rows above them.
    std::vector<PixelBox> Boxes(bool marked) const;
};

/// The region of `camera` (the camera the map was fitted to) for `frame` and its `fit`, which
/// must be enabled.
ShadowRegion FindShadowRegion(const RenderFrame& frame, const ShadowFit& fit,
                              const CameraProjection& camera);

/// The screen rectangle of `draw`'s mesh box, as its model places it, seen by `camera`. False
/// when part of the box lies behind a perspective camera's eye (the picture is unbounded).
bool ScreenBounds(const CameraProjection& camera, const MeshDraw& draw, Rect& out);

}  // namespace engine::render
