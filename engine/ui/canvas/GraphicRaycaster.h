#pragma once
// GraphicRaycaster: finds the graphics of its canvas under a screen point. It sits on the
// canvas's object and casts for that canvas's subtree (nested canvases that have a raycaster
// of their own cast for themselves).
//
// A graphic is hit when it is active and enabled, a raycast target, not under a canvas group
// that stops raycasts, and its rectangle holds the point. Hits come back topmost first (the
// one drawn last). FilterHits is the hook for raycasters that narrow what may be touched; it
// runs on every cast after sorting.
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"

namespace engine::ui::canvas {

class Canvas;
class DrawOrder;
class Graphic;
class GraphicRaycaster;

struct RaycastResult {
    scene::GameObject* Object = nullptr;  // valid for the current frame only
    Graphic* Target = nullptr;
    GraphicRaycaster* Module = nullptr;
    core::Vector2 ScreenPosition;  // pixels, bottom-left origin
    int SortingOrder = 0;
    int Depth = 0;
    bool IsValid() const { return Object != nullptr; }
};

class GraphicRaycaster : public scene::Component {
public:
    /// Appends the hits under `screenPoint`, topmost first (builds the drawing order of this
    /// raycaster's root canvas; several casts in one frame should share one, below).
    void Raycast(core::Vector2 screenPoint, std::vector<RaycastResult>& results);
    /// The same with the drawing order of the canvases already built (Depth of a result is
    /// the hit graphic's place in it).
    void Raycast(core::Vector2 screenPoint, const DrawOrder& order,
                 std::vector<RaycastResult>& results);
    Canvas* GetCanvas() const;

    static void Describe(assets::TypeBuilder<GraphicRaycaster>&) {}

protected:
    /// Narrows this cast's hits (they are already sorted, topmost first). Default: keeps all.
    virtual void FilterHits(std::vector<RaycastResult>& hits) { (void)hits; }

private:
    std::vector<RaycastResult> _scratch;
};

/// Ranks hits of several raycasters: higher sorting order first, then larger depth.
void SortHits(std::vector<RaycastResult>& hits);

}  // namespace engine::ui::canvas
