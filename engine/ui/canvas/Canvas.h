#pragma once
// Canvas: a screen-space UI root (or a nested canvas that sorts on its own).
//
// A root canvas covers the screen: Layout(screenSize) sizes its RectTransform to the screen in
// canvas units (screen pixels / scale, the scale from a CanvasScaler on the same object, else
// 1), centres it and scales its Transform, so world x/y of every element are screen pixels.
//
// Draw order: graphics draw in depth-first sibling order; a nested canvas with
// OverrideSorting draws with its own SortingOrder, and canvases of lower order draw first
// (equal orders keep hierarchy and scene order). Raycasts rank hits the opposite way: the
// one drawn last is hit first.
#include <unordered_map>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"

namespace engine::scene {
class SceneManager;
}

namespace engine::ui::canvas {

class Graphic;
class GraphicRaycaster;

/// One graphic as a canvas walk found it.
struct GraphicEntry {
    Graphic* Target = nullptr;
    int SortingOrder = 0;
    /// Position in the walk's drawing order (larger draws later).
    int Depth = 0;
    float Alpha = 1.0f;
    bool BlocksRaycasts = true;
};

class Canvas : public scene::Component {
public:
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v) { _overrideSorting = v; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    /// No enabled Canvas above this one.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    /// The order this canvas's own graphics sort by: its own when it is a root or overrides,
    /// otherwise its parent canvas's.
    int EffectiveSortingOrder() const;
    /// Screen pixels per canvas unit (set by the root's Layout; nested canvases share it).
    float ScaleFactor() const;

    /// Root canvases: fits the canvas to the screen and lays out every element below.
    void Layout(core::Vector2 screenSize);

    /// Appends the active, enabled graphics of this canvas's subtree in drawing order.
    /// `depth` numbers them and continues across calls. With `skipOwnRaycasters`, nested
    /// canvases that carry their own enabled GraphicRaycaster are left out (they cast for
    /// themselves).
    void CollectGraphics(std::vector<GraphicEntry>& out, int& depth,
                         bool skipOwnRaycasters = false) const;

    /// Enabled root canvases of the loaded scenes in scene order.
    static std::vector<Canvas*> RootCanvases(const scene::SceneManager& scenes);
    /// Lays out every root canvas for this screen.
    static void LayoutAll(const scene::SceneManager& scenes, core::Vector2 screenSize);

    static void Describe(assets::TypeBuilder<Canvas>& type) {
        type.Field("_overrideSorting", &Canvas::_overrideSorting)
            .Field("_sortingOrder", &Canvas::_sortingOrder);
    }

private:
    bool _overrideSorting = false;
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
};

/// Sorts entries into drawing order: by sorting order, then depth (stable).
void SortForDrawing(std::vector<GraphicEntry>& entries);

/// Where each graphic of some root canvases falls in the drawing order (larger draws later),
/// across canvases: hits are ranked by it, so what is drawn on top is what a touch reaches.
class DrawOrder {
public:
    /// `roots` in scene order, as Canvas::RootCanvases gives them.
    void Build(const std::vector<Canvas*>& roots);
    /// The graphic's place, or -1 when these canvases do not draw it.
    int IndexOf(const Graphic* graphic) const;

private:
    std::vector<GraphicEntry> _entries;
    std::unordered_map<const Graphic*, int> _index;
};

}  // namespace engine::ui::canvas
