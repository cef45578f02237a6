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
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Rect.h"

namespace engine::scene {
class ComponentRegistry;
class SceneManager;
}  // namespace engine::scene

namespace engine::ui::canvas {

class CanvasScaler;
class Graphic;
class GraphicRaycaster;
class RectTransform;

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

/// A component of an object that a canvas walk acts on.
struct UiPart {
    enum class Type { Graphic, Canvas, Group, Raycaster };
    Type Kind;
    scene::Component* Component;
};
/// What a walk hands down from an object to its children: the sorting order, the groups'
/// effect and the raycaster that casts for them.
struct UiInherited {
    int Order;
    GroupState Groups;
    GraphicRaycaster* Raycaster;
};

/// The UI parts among an object's components (the Transform first, as AppendComponents gives
/// them), in component order.
void ClassifyParts(const std::vector<scene::Component*>& components, std::vector<UiPart>& out);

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

    /// Root canvases: fits the canvas to the screen and lays out every element below. The
    /// elements to lay out are found once and kept while the hierarchy, the set of
    /// RectTransforms and of CanvasScalers stay as they were (the registry's counts), so a
    /// frame lays them out without searching each object's components; outside a loaded scene
    /// they are searched every time.
    void Layout(core::Vector2 screenSize);

    /// Appends the active, enabled graphics of this canvas's subtree in hierarchy order.
    /// `depth` numbers them and continues across calls.
    void CollectGraphics(std::vector<GraphicEntry>& out, int& depth) const;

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
    // One element below the canvas, with the rectangle it lays out against: an index into
    // _planRects (0 is the canvas's own, i + 1 that of step i), or -1 for an empty one, as
    // under an object without a RectTransform. Parents come before children.
    struct LayoutStep {
        core::Ref<RectTransform> Element;
        int Parent;
    };
    // True when the kept steps still describe the subtree.
    bool PlanHolds(scene::ComponentRegistry* registry) const;
    void MakePlan(scene::ComponentRegistry* registry);

    bool _overrideSorting = false;
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
    bool _planned = false;
    std::uint64_t _planHierarchy = 0;
    std::uint64_t _planMembership = 0;
    core::Ref<CanvasScaler> _planScaler;
    core::Ref<RectTransform> _planRoot;
    std::vector<LayoutStep> _plan;
    std::vector<Rect> _planRects;
};

/// Canvas::RootCanvases, kept between calls: made again only when a canvas is enabled or
/// disabled, a scene is loaded or unloaded, or the hierarchy changes (the registry's count of
/// parent and sibling-order changes), since the answer depends on nothing else. For the
/// per-frame callers.
class KeptRootCanvases {
public:
    const std::vector<Canvas*>& Get(const scene::SceneManager& scenes);

private:
    std::vector<Canvas*> _roots;
    bool _kept = false;
    const scene::SceneManager* _manager = nullptr;
    std::uint64_t _enabled = 0;
    std::uint64_t _loaded = 0;
    std::uint64_t _hierarchy = 0;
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
    // A root canvas's subtree as a walk found it: every object (active or not) depth first,
    // with its UI parts and the end of its subtree. Kept while the registry's hierarchy count
    // and the live-membership counts of the part types stay as they were, so a frame walks it
    // without searching each object's components; only activity and enabled flags, read
    // every frame, decide what it yields. Outside a loaded scene it is made every time.
    struct KeptWalk {
        struct Node {
            core::Ref<scene::GameObject> Object;
            std::uint32_t FirstPart;
            std::uint32_t PartCount;
            std::uint32_t End;  // the index after the object's subtree
        };
        std::vector<Node> Nodes;
        std::vector<UiPart> Parts;
        core::Ref<Canvas> Root;
        std::uint64_t Hierarchy = 0;
        std::uint64_t Membership = 0;
        // Run's stack of open ancestors: where each subtree ends and what it hands down.
        struct Open {
            std::uint32_t End;
            UiInherited Down;
        };
        mutable std::vector<Open> _open;

        void Make(const Canvas& root, scene::ComponentRegistry* registry);
        bool Holds(const Canvas& root, scene::ComponentRegistry* registry) const;
        // Appends the root's graphics as CollectGraphics does; false (having appended some)
        // when an object it kept is gone.
        bool Run(const Canvas& root, std::vector<GraphicEntry>& out, int& depth) const;
    };
    static std::uint64_t PartsMembership(scene::ComponentRegistry& registry);

    std::vector<GraphicEntry> _entries;
    std::vector<KeptWalk> _walks;  // one per root, in the order of the last Build
};

}  // namespace engine::ui::canvas
