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
    /// Position in the walk (hierarchy order); after DrawOrder::Build, the place in the
    /// drawing order across all its canvases (larger draws later).
    int Depth = 0;
    /// Product of the canvas groups above.
    float Alpha = 1.0f;
    bool BlocksRaycasts = true;
    /// The raycaster that casts for this graphic: the one on its nearest canvas that has an
    /// enabled raycaster, or nullptr.
    GraphicRaycaster* Raycaster = nullptr;
    /// Screen pixels per canvas unit (the root canvas's scale).
    float Scale = 1.0f;
};

/// What walks found on each object, kept across walks: an object's components are classified
/// once, and again only when its list of components changes (the casts of a classification
/// are a walk's main cost). Entries of objects a walk no longer reaches are dropped.
class WalkCache {
public:
    enum class PartKind { Graphic, Canvas, Group, Raycaster };
    struct Part {
        PartKind Kind;
        scene::Component* Component;
    };

    /// The UI parts of `object` in component order, classified now or taken from the cache.
    const std::vector<Part>& PartsOf(const scene::GameObject& object);
    /// Starts a walk; entries not reached since the previous BeginWalk are dropped.
    void BeginWalk();
    std::size_t Size() const { return _nodes.size(); }

    /// Classifies without a cache.
    static void Classify(const std::vector<scene::Component*>& components, std::vector<Part>& out);

private:
    struct Node {
        std::vector<int> Ids;  // instance ids of the components classified
        std::vector<Part> Parts;
        unsigned Generation = 0;
    };
    std::unordered_map<int, Node> _nodes;
    std::vector<scene::Component*> _scratch;
    unsigned _generation = 0;
};

class Canvas : public scene::Component {
public:
    ~Canvas() override;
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

    /// Appends the active, enabled graphics of this canvas's subtree in hierarchy order.
    /// `depth` numbers them and continues across calls; `cache` (may be null) saves
    /// reclassifying objects walked before.
    void CollectGraphics(std::vector<GraphicEntry>& out, int& depth,
                         WalkCache* cache = nullptr) const;

    /// Enabled root canvases of the loaded scenes in scene order (by scene, then hierarchy),
    /// taken from the class-wide list of enabled canvases rather than a search of the scenes.
    static std::vector<Canvas*> RootCanvases(const scene::SceneManager& scenes);
    /// Lays out every root canvas for this screen.
    static void LayoutAll(const scene::SceneManager& scenes, core::Vector2 screenSize);

    static void Describe(assets::TypeBuilder<Canvas>& type) {
        type.Field("_overrideSorting", &Canvas::_overrideSorting)
            .Field("_sortingOrder", &Canvas::_sortingOrder);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _overrideSorting = false;
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
};

/// Sorts entries into drawing order: by sorting order, then depth (stable).
void SortForDrawing(std::vector<GraphicEntry>& entries);

/// The graphics of some root canvases in drawing order, across canvases. One walk per frame
/// serves every raycast of the frame and the drawing, and hits are ranked by it, so what is
/// drawn on top is what a touch reaches. Pointers are valid until the hierarchy changes.
class DrawOrder {
public:
    /// `roots` in scene order, as Canvas::RootCanvases gives them.
    void Build(const std::vector<Canvas*>& roots);
    /// Bottom first; each entry's Depth is its index here.
    const std::vector<GraphicEntry>& Entries() const { return _entries; }

private:
    std::vector<GraphicEntry> _entries;
    WalkCache _cache;
};

}  // namespace engine::ui::canvas
