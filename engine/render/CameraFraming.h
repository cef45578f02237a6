#pragma once
// CameraFraming: keeps a part of the world in view of an orthographic camera, inside the part of
// the screen that overlays (a heads-up display) leave free, on any screen shape.
//
// On a camera's object. The framed part is every MeshRenderer under `Arena` (its object and
// descendants, active ones only): the corners of their meshes' boxes, as the camera sees them. The
// free part of the screen is the camera's pixel rectangle less four insets given in units of a
// reference screen (ReferenceResolution, a portrait phone by default) and scaled as an "Expand"
// canvas scales: by the smaller of the width and height ratios, so they match a canvas laid out for
// that reference. Fit() keeps the camera's rotation and its distance along its forward axis, moves
// it across its view so the arena's centre lands in the middle of the free part, and sets the
// orthographic size so the arena just fits there (Margin, in world units, pads it on every
// side of the view). The render pass's collection calls Fit() for every framed camera once it has
// told the camera the screen size, so a resize takes effect on the frame it is drawn.
//
// File fields: "Arena" (object reference), "Margin", "ReferenceResolution", "InsetTop",
// "InsetBottom", "InsetLeft", "InsetRight" (reference units). A perspective camera, an arena
// without renderers or a free part with no room is left as it is.
//
// Fit() runs every frame, and the arena's corners are most of its cost while the arena rarely
// changes, so it keeps them between calls: the set of framed renderers is found again only when
// a MeshRenderer came, went, was enabled or disabled (with its object too), or an object changed
// parent somewhere in the loaded scenes; a renderer's corners are transformed again only when its
// transform or one of its ancestors changed (Transform::ChangeCount). Fit() gives what a walk of
// the arena would.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine::render {

class MeshRenderer;

class CameraFraming : public scene::Component {
public:
    core::Ref<scene::Transform> Arena;
    float Margin = 0.0f;
    core::Vector2 ReferenceResolution{540.0f, 960.0f};
    float InsetTop = 0.0f;
    float InsetBottom = 0.0f;
    float InsetLeft = 0.0f;
    float InsetRight = 0.0f;

    /// Frames the arena for the camera on this object at its current screen size. False when
    /// nothing was changed (see above).
    bool Fit();

    /// The world corners of the arena's renderers' boxes (empty without an arena).
    std::vector<core::Vector3> ArenaCorners() const;
    /// The free part of a screen of `screen` pixels: x0, y0, x1, y1 in pixels from the
    /// bottom-left of the camera's pixel rectangle of that size.
    struct Area {
        float X0, Y0, X1, Y1;
    };
    Area FreeArea(core::Vector2 pixels) const;

    static void Describe(assets::TypeBuilder<CameraFraming>& type) {
        type.Field("Arena", &CameraFraming::Arena)
            .Field("Margin", &CameraFraming::Margin)
            .Field("ReferenceResolution", &CameraFraming::ReferenceResolution)
            .Field("InsetTop", &CameraFraming::InsetTop)
            .Field("InsetBottom", &CameraFraming::InsetBottom)
            .Field("InsetLeft", &CameraFraming::InsetLeft)
            .Field("InsetRight", &CameraFraming::InsetRight);
    }

private:
    struct Framed {
        const scene::Transform* At;
        const MeshRenderer* Renderer;
        PrimitiveMesh Mesh;
        std::uint64_t Changes;  // the chain's change counts when its corners were taken
    };
    /// ArenaCorners(), from what is kept when nothing it depends on changed.
    const std::vector<core::Vector3>& KeptCorners();

    std::vector<Framed> _framed;          // the arena's renderers, in walk order
    std::vector<core::Vector3> _corners;  // 8 per framed renderer, in the same order
    const scene::Transform* _keptRoot = nullptr;
    std::uint64_t _keptMembership = 0;
    std::uint64_t _keptHierarchy = 0;
    bool _kept = false;
    // Counts every change of _corners (a new walk, corners taken again), so the extent across
    // the view (below) is measured again only when they or the camera's axes changed.
    std::uint64_t _cornersVersion = 0;
    struct Extent {
        float X0, X1, Y0, Y1;
    };
    Extent _extent{};
    std::uint64_t _extentCorners = ~std::uint64_t(0);
    std::array<float, 6> _extentAxes{};
};

}  // namespace engine::render
