/*
 * Lays out canvas trees for a screen size and flattens them into one sorted list of graphics to
 * draw. A canvas sizes its own rectangle, then places each element against its parent's; DrawOrder
 * walks every root, handing sorting order, group state and raycaster down from object to object,
 * and sorts the result. Both keep a flat copy of the tree and reuse it while the registry's
 * version counters stand still; without a registry they rebuild it each time. Roots come from a
 * process-wide list of enabled canvases, which OnEnable, OnDisable and the destructor maintain.
 */
#include "engine/ui/canvas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui::canvas {

using core::Vector2;

float CanvasScaler::ComputeScale(Vector2 screen) const {
    // The result is above zero here even for a bad setting, because Layout divides the screen size
    // by it.
    if (_uiScaleMode == ScaleMode::ConstantPixelSize)
        return _scaleFactor > 0.0f ? _scaleFactor : 1.0f;
    // An empty screen or reference would put zero into the divisions and logarithms below.
    if (screen.x <= 0 || screen.y <= 0 || _referenceResolution.x <= 0 ||
        _referenceResolution.y <= 0)
        return 1.0f;
    // Working in powers of two makes the blend even: twice as wide and half as high cancel out at
    // a match of 0.5. For a 1920x1080 reference on a 3840x1080 screen, logW is 1 and logH 0, so
    // Expand gives 1, Shrink gives 2 and a match of 0.5 gives about 1.41.
    float logW = std::log2(screen.x / _referenceResolution.x);
    float logH = std::log2(screen.y / _referenceResolution.y);
    // The smaller ratio leaves the canvas at least as large as the reference on both axes;
    // Shrink's larger ratio leaves it at most that large.
    if (_screenMatchMode == ScreenMatchMode::Expand)
        return std::exp2(std::min(logW, logH));
    if (_screenMatchMode == ScreenMatchMode::Shrink)
        return std::exp2(std::max(logW, logH));
    float m = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

bool Canvas::IsRootCanvas() const {
    // Disabled canvases above do not count, so disabling an outer canvas can turn a nested one
    // into a root.
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        for (Canvas* c : t->GetGameObject().GetComponents<Canvas>())
            if (c->Enabled())
                return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    // Does not stop at the first match: the last one found is the topmost enabled canvas.
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled())
            root = c;
    return root;
}

int Canvas::EffectiveSortingOrder() const {
    // Otherwise the order comes from the nearest enabled canvas above, which may in turn ask the
    // one above it. A nested canvas set to 5 without override under a root set to 2 sorts at 2.
    if (_overrideSorting || IsRootCanvas())
        return _sortingOrder;
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled())
            return c->EffectiveSortingOrder();
    return _sortingOrder;
}

float Canvas::ScaleFactor() const {
    // Read from the topmost enabled canvas, because LayoutAll computes the factor for roots only.
    const Canvas* root = this;
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled())
            root = c;
    return root->_scaleFactor;
}

namespace {
// The registry that sees this canvas's objects come, go and move, or nullptr outside a loaded
// scene.
scene::ComponentRegistry* RegistryOf(const Canvas& c) {
    // Callers take nullptr to mean that no version counter can vouch for a kept plan or walk.
    if (!c.IsAttached())
        return nullptr;
    const scene::Scene& s = c.GetGameObject().GetScene();
    return s.Manager() && s.IsLoaded() ? &s.Manager()->Components() : nullptr;
}

std::uint64_t PlanMembership(scene::ComponentRegistry& registry) {
    // One number stands for both counters. This relies on them only growing; otherwise a drop in
    // one could hide a rise in the other.
    return registry.LiveMembershipVersion<RectTransform>() +
           registry.LiveMembershipVersion<CanvasScaler>();
}

// Same bits: a write of equal values would still count as a change of the transform.
bool SameBits(const core::Vector3& a, const core::Vector3& b) {
    // A comparison of bytes also tells 0.0 from -0.0 and treats identical NaNs as equal, which ==
    // would not.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const core::Quaternion& a, const core::Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

bool Canvas::PlanHolds(scene::ComponentRegistry* registry) const {
    // The hierarchy version covers objects moved or reparented, the membership sum RectTransforms
    // or scalers that came or went.
    return _planned && registry && registry->HierarchyVersion() == _planHierarchy &&
           PlanMembership(*registry) == _planMembership;
}

void Canvas::MakePlan(scene::ComponentRegistry* registry) {
    _plan.clear();
    // The elements LayoutHierarchy reaches, in the order it reaches them.
    auto walk = [this](auto& self, const scene::Transform& t, int parent) -> void {
        for (const scene::Transform* child : t.Children()) {
            // -1 marks an object without a RectTransform; elements directly below it are laid out
            // against an empty Rect.
            int rect = -1;
            if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) {
                _plan.push_back({rt->SelfRef<RectTransform>(), parent});
                // Taken after the push, so it is this element's slot in _planRects, where slot 0
                // belongs to the canvas. A canvas holding a panel that holds a label gives steps
                // {panel, 0} and {label, 1} and three rects.
                rect = int(_plan.size());
            }
            self(self, *child, rect);
        }
    };
    walk(walk, GetTransform(), 0);
    _planRects.resize(_plan.size() + 1);
    auto* scaler = GetComponent<CanvasScaler>();
    _planScaler = scaler ? scaler->SelfRef<CanvasScaler>() : nullptr;
    // Without a registry the plan serves for the current layout only.
    _planned = registry != nullptr;
    if (registry) {
        _planHierarchy = registry->HierarchyVersion();
        _planMembership = PlanMembership(*registry);
    }
}

void Canvas::Layout(Vector2 screen) {
    scene::ComponentRegistry* registry = RegistryOf(*this);
    auto* rt = GetComponent<RectTransform>();
    if (!rt) {
        rt = &GetGameObject().AddComponent<RectTransform>();
        _planned = false;
    }
    if (!PlanHolds(registry))
        MakePlan(registry);
    CanvasScaler* scaler = _planScaler.Get();
    // Enabled is read on every layout, so a disabled scaler gives a factor of 1 even while the
    // plan that names it still holds.
    _scaleFactor = scaler && scaler->Enabled() ? scaler->ComputeScale(screen) : 1.0f;
    rt->SetAnchorMin(Vector2::Zero());
    rt->SetAnchorMax(Vector2::Zero());
    rt->SetPivot(Vector2(0.5f, 0.5f));
    // Divided by the factor because the transform's scale multiplies it back. A 1920x1080 screen
    // at factor 2 gives a 960x540 canvas, scaled by 2 and centred at (960, 540).
    rt->SetSizeDelta(screen / _scaleFactor);
    rt->SetAnchoredPosition(screen * 0.5f);
    scene::Transform& t = GetTransform();
    const core::Vector3 scale(_scaleFactor, _scaleFactor, _scaleFactor);
    if (!SameBits(t.LocalScale(), scale))
        t.SetLocalScale(scale);
    if (!SameBits(t.LocalRotation(), core::Quaternion::Identity()))
        t.SetLocalRotation(core::Quaternion::Identity());
    // The canvas's own rectangle first, then each element against its parent's.
    RectTransform* parent = rt->ParentRect();
    _planRects[0] = rt->ApplyLayout(parent ? parent->GetRect() : Rect{});
    // MakePlan lists a parent before its children, so the parent's rect has always been filled in
    // earlier in this same pass.
    for (std::size_t i = 0; i < _plan.size(); ++i) {
        const LayoutStep& step = _plan[i];
        RectTransform* element = step.Element.Get();
        if (!element) {
            // Gone without the registry hearing of it (a scene torn down): find them again.
            MakePlan(registry);
            // Lays out the whole tree by recursion, including the elements already done above; the
            // new plan is first used by the next layout, if it still holds.
            rt->LayoutHierarchy();
            return;
        }
        _planRects[i + 1] =
            element->ApplyLayout(step.Parent < 0 ? Rect{} : _planRects[std::size_t(step.Parent)]);
    }
    if (!registry)
        _planned = false;
}

void ClassifyParts(const std::vector<scene::Component*>& components, std::vector<UiPart>& out) {
    out.clear();
    // The first component is the Transform.
    for (std::size_t i = 1; i < components.size(); ++i) {
        // Each component goes into the first kind it matches, and others are dropped. The
        // component order is kept, and a stored list of parts can be walked again without these
        // casts.
        scene::Component* c = components[i];
        if (dynamic_cast<Graphic*>(c))
            out.push_back({UiPart::Type::Graphic, c});
        else if (dynamic_cast<Canvas*>(c))
            out.push_back({UiPart::Type::Canvas, c});
        else if (dynamic_cast<CanvasGroup*>(c))
            out.push_back({UiPart::Type::Group, c});
        else if (dynamic_cast<GraphicRaycaster*>(c))
            out.push_back({UiPart::Type::Raycaster, c});
    }
}

namespace {

using Inherited = UiInherited;

// One active object's parts: appends its enabled graphics to `out`, numbering them from
// `depth`, and returns what its children inherit.
Inherited VisitParts(const UiPart* parts, std::size_t count, Inherited in, const Canvas* start,
                     float scale, std::vector<GraphicEntry>& out, int& depth) {
    GraphicRaycaster* own = nullptr;
    // Looked up before the main loop, because the Canvas case needs it even when the raycaster
    // comes later in the component list. The last enabled one wins.
    for (std::size_t i = 0; i < count; ++i)
        if (parts[i].Kind == UiPart::Type::Raycaster && parts[i].Component->Enabled())
            own = static_cast<GraphicRaycaster*>(parts[i].Component);
    const std::size_t first = out.size();
    for (std::size_t i = 0; i < count; ++i) {
        const UiPart& p = parts[i];
        if (!p.Component->Enabled())
            continue;
        switch (p.Kind) {
            case UiPart::Type::Graphic:
                // The zeros and defaults are placeholders; the loop at the end fills them in once
                // all the object's parts are known.
                out.push_back(
                    {static_cast<Graphic*>(p.Component), 0, 0, 1.0f, true, nullptr, scale});
                break;
            case UiPart::Type::Canvas: {
                auto* canvas = static_cast<Canvas*>(p.Component);
                // A nested canvas without override leaves the inherited order alone. The starting
                // canvas always sets it, as nothing above it was visited in this walk.
                if (canvas->OverrideSorting() || canvas == start)
                    in.Order = canvas->EffectiveSortingOrder();
                // A raycaster takes effect only together with an enabled canvas on the same
                // object, and then replaces the inherited one for the whole subtree.
                if (own)
                    in.Raycaster = own;
                break;
            }
            case UiPart::Type::Group: {
                auto* group = static_cast<CanvasGroup*>(p.Component);
                // Ignoring the parents restarts from a default state before this group's own
                // values are applied. Otherwise they pile up: alpha 0.5 inside alpha 0.5 gives
                // 0.25, and one false flag turns off everything below.
                in.Groups = group->IgnoreParentGroups() ? GroupState{} : in.Groups;
                in.Groups.Alpha *= group->Alpha();
                in.Groups.Interactable = in.Groups.Interactable && group->Interactable();
                in.Groups.BlocksRaycasts = in.Groups.BlocksRaycasts && group->BlocksRaycasts();
                break;
            }
            case UiPart::Type::Raycaster:
                break;
        }
    }
    // The object's own canvas and groups apply to its graphics whatever the component order.
    for (std::size_t i = first; i < out.size(); ++i) {
        GraphicEntry& e = out[i];
        e.SortingOrder = in.Order;
        // The counter is shared by the whole walk, so numbers rise in tree order and a child gets
        // a higher depth than its parent's graphics.
        e.Depth = depth++;
        e.Alpha = in.Groups.Alpha;
        e.BlocksRaycasts = in.Groups.BlocksRaycasts;
        e.Raycaster = in.Raycaster;
    }
    return in;
}

struct Walk {
    std::vector<GraphicEntry>& Out;
    int& Depth;
    const Canvas* Start;
    float Scale;
    // Reused per object (each is done with before the walk goes down to the children).
    std::vector<scene::Component*> Components;
    std::vector<UiPart> Parts;

    void Visit(const scene::GameObject& o, Inherited in) {
        // An inactive object hides its whole subtree, so the walk does not go down.
        if (!o.ActiveInHierarchy())
            return;
        Components.clear();
        o.AppendComponents(Components);
        ClassifyParts(Components, Parts);
        // Children get a copy, so what one child's canvas or group changes does not leak into its
        // siblings.
        const Inherited down = VisitParts(Parts.data(), Parts.size(), in, Start, Scale, Out, Depth);
        for (const scene::Transform* child : o.GetTransform().Children())
            Visit(child->GetGameObject(), down);
    }
};

// Where a canvas's walk starts: the groups and the raycaster above a nested canvas still apply
// to it.
Inherited InheritedAt(const Canvas& c) {
    Inherited in{c.EffectiveSortingOrder(), GroupState{}, nullptr};
    if (const scene::Transform* p = c.GetTransform().Parent(); p && !c.IsRootCanvas()) {
        // Starts at the parent: the canvas's own groups are added by VisitParts and would
        // otherwise count twice.
        in.Groups = GroupStateOf(p->GetGameObject());
        // Climbs until the nearest object with both a canvas and an enabled raycaster is found.
        for (const scene::Transform* t = p; t && !in.Raycaster; t = t->Parent())
            if (t->GetGameObject().GetComponent<Canvas>())
                if (auto* rc = t->GetGameObject().GetComponent<GraphicRaycaster>();
                    rc && rc->Enabled())
                    in.Raycaster = rc;
    }
    return in;
}

}  // namespace

void Canvas::CollectGraphics(std::vector<GraphicEntry>& out, int& depth) const {
    Walk walk{out, depth, this, ScaleFactor(), {}, {}};
    walk.Visit(GetGameObject(), InheritedAt(*this));
}

namespace {
// Enabled canvases on active objects, in the order they were enabled. Searching the scenes
// for them cast every component of every object each frame, the largest cost of a UI pass.
std::vector<Canvas*>& EnabledCanvases() {
    // Shared by all scene managers, so readers must filter by manager.
    static std::vector<Canvas*> canvases;
    return canvases;
}
// Counts the changes of that list.
std::uint64_t& EnabledCanvasesVersion() {
    static std::uint64_t version = 0;
    return version;
}

// Scene position, then the sibling indexes from the scene root down: scene order.
std::vector<int> SceneOrderKey(const Canvas& c, const std::vector<scene::Scene*>& scenes) {
    std::vector<int> key;
    // Collected from the canvas upwards, then reversed. A canvas that is child 3 of root object 0
    // in the second scene gets {1, 0, 3}; a parent's key is a prefix of its child's and sorts
    // first.
    for (const scene::Transform* t = &c.GetTransform(); t; t = t->Parent())
        key.push_back(t->GetSiblingIndex());
    auto it = std::find(scenes.begin(), scenes.end(), &c.GetGameObject().GetScene());
    // A scene missing from the list gets an index one past the last and sorts at the end.
    key.push_back(int(it - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

// Normally OnDisable has taken it out; a scene torn down without the lifecycle must not leave
// it behind.
Canvas::~Canvas() {
    // The version moves only if something was removed. KeptRootCanvases holds plain pointers, and
    // this change makes its next Get collect them again instead of returning a destroyed canvas.
    if (std::erase(EnabledCanvases(), this))
        ++EnabledCanvasesVersion();
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
    ++EnabledCanvasesVersion();
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
    ++EnabledCanvasesVersion();
}

std::vector<Canvas*> Canvas::RootCanvases(const scene::SceneManager& scenes) {
    std::vector<scene::Scene*> loaded = scenes.LoadedScenes();
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : EnabledCanvases()) {
        const scene::Scene& s = c->GetGameObject().GetScene();
        // Drops canvases of other managers, of scenes not loaded and those nested under an enabled
        // canvas.
        if (s.Manager() != &scenes || !s.IsLoaded() || !c->IsRootCanvas())
            continue;
        keyed.emplace_back(SceneOrderKey(*c, loaded), c);
    }
    // The list is in order of enabling, so sorting by key is what gives scene order.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> roots;
    roots.reserve(keyed.size());
    for (auto& [key, c] : keyed)
        roots.push_back(c);
    return roots;
}

const std::vector<Canvas*>& KeptRootCanvases::Get(const scene::SceneManager& scenes) {
    // Which canvases are roots, and their order, follow from the enabled canvases, the loaded
    // scenes and the hierarchy (parents and sibling order) alone.
    const std::uint64_t enabled = EnabledCanvasesVersion();
    // Each Get compares these counters with those of the last collection; a change in any of them,
    // or another manager, collects afresh. The returned reference shows the new contents after
    // that.
    const std::uint64_t loaded = scenes.LoadedScenesVersion();
    const std::uint64_t hierarchy = scenes.Components().HierarchyVersion();
    if (!_kept || _manager != &scenes || enabled != _enabled || loaded != _loaded ||
        hierarchy != _hierarchy) {
        _roots = Canvas::RootCanvases(scenes);
        _kept = true;
        _manager = &scenes;
        _enabled = enabled;
        _loaded = loaded;
        _hierarchy = hierarchy;
    }
    return _roots;
}

void Canvas::LayoutAll(const scene::SceneManager& scenes, Vector2 screenSize) {
    // Nested canvases are not laid out on their own; their RectTransforms are steps in the root's
    // plan.
    for (Canvas* c : RootCanvases(scenes))
        c->Layout(screenSize);
}

void SortForDrawing(std::vector<GraphicEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GraphicEntry& a, const GraphicEntry& b) {
                         // Sorting order comes first and depth only breaks ties, so a nested
                         // canvas with a higher order draws above later siblings.
                         if (a.SortingOrder != b.SortingOrder)
                             return a.SortingOrder < b.SortingOrder;
                         return a.Depth < b.Depth;
                     });
}

// Stores the tree in visiting order, parents first, inactive objects included, since Run tests
// activity each time. Each node's End is one past its subtree: a root with A (holding B) and C
// gives root, A, B, C with ends 4, 3, 3, 4.
void DrawOrder::KeptWalk::Make(const Canvas& root, scene::ComponentRegistry* registry) {
    Nodes.clear();
    Parts.clear();
    std::vector<scene::Component*> components;
    std::vector<UiPart> parts;
    auto add = [&](auto& self, const scene::GameObject& o) -> void {
        // Kept as an index, because the recursion grows Nodes and a reference could dangle by the
        // time End is written.
        const std::size_t at = Nodes.size();
        components.clear();
        o.AppendComponents(components);
        ClassifyParts(components, parts);
        Nodes.push_back({const_cast<scene::GameObject&>(o).SelfRef(), std::uint32_t(Parts.size()),
                         std::uint32_t(parts.size()), 0});
        Parts.insert(Parts.end(), parts.begin(), parts.end());
        for (const scene::Transform* child : o.GetTransform().Children())
            self(self, child->GetGameObject());
        Nodes[at].End = std::uint32_t(Nodes.size());
    };
    add(add, root.GetGameObject());
    Root = const_cast<Canvas&>(root).SelfRef<Canvas>();
    Hierarchy = registry ? registry->HierarchyVersion() : 0;
    Membership = registry ? PartsMembership(*registry) : 0;
}

std::uint64_t DrawOrder::PartsMembership(scene::ComponentRegistry& registry) {
    // Parts holds plain component pointers, so a kept walk may only run while none of these four
    // kinds has gained or lost a member.
    return registry.LiveMembershipVersion<Graphic>() + registry.LiveMembershipVersion<Canvas>() +
           registry.LiveMembershipVersion<CanvasGroup>() +
           registry.LiveMembershipVersion<GraphicRaycaster>();
}

bool DrawOrder::KeptWalk::Holds(const Canvas& root, scene::ComponentRegistry* registry) const {
    // The root is compared as well, because walks are kept by position and another canvas may now
    // stand at this one's place.
    return registry && Root.Get() == &root && Hierarchy == registry->HierarchyVersion() &&
           Membership == PartsMembership(*registry);
}

// Replays the stored nodes without recursion. On false, `out` and `depth` may already hold part of
// the walk, and the caller has to undo that.
bool DrawOrder::KeptWalk::Run(const Canvas& root, std::vector<GraphicEntry>& out,
                              int& depth) const {
    const float scale = root.ScaleFactor();
    std::vector<Open>& open = _open;
    open.clear();
    Inherited in = InheritedAt(root);
    for (std::uint32_t i = 0; i < Nodes.size();) {
        // Closes the subtrees that ended before this node, leaving its parent on top. In the
        // example at Make, reaching C at index 3 closes B and A, and the root remains.
        while (!open.empty() && open.back().End <= i)
            open.pop_back();
        const Node& n = Nodes[i];
        const scene::GameObject* o = n.Object.Get();
        if (!o)
            return false;  // gone without the registry hearing of it: walk afresh
        if (!o->ActiveInHierarchy()) {
            // Jumps over the whole subtree of an inactive object.
            i = n.End;
            continue;
        }
        const Inherited from = open.empty() ? in : open.back().Down;
        open.push_back({n.End, VisitParts(Parts.data() + n.FirstPart, n.PartCount, from, &root,
                                          scale, out, depth)});
        ++i;
    }
    return true;
}

void DrawOrder::Build(const std::vector<Canvas*>& roots) {
    _entries.clear();
    _walks.resize(roots.size());
    // Runs on across the roots, so among equal sorting orders a later root draws over an earlier
    // one.
    int depth = 0;
    for (std::size_t r = 0; r < roots.size(); ++r) {
        const Canvas& root = *roots[r];
        scene::ComponentRegistry* registry = RegistryOf(root);
        KeptWalk& walk = _walks[r];
        if (!walk.Holds(root, registry))
            walk.Make(root, registry);
        const std::size_t mark = _entries.size();
        const int depthMark = depth;
        if (!walk.Run(root, _entries, depth)) {
            // Takes back the entries and depth numbers of the broken run, so the second one, on a
            // fresh walk, leaves no duplicates or gaps.
            _entries.resize(mark);
            depth = depthMark;
            walk.Make(root, registry);
            walk.Run(root, _entries, depth);
        }
        if (!registry)
            walk.Root = nullptr;  // nothing would tell it of changes: walk afresh next time
    }
    SortForDrawing(_entries);
    // From here on Depth is the position in the final drawing order across all canvases, no longer
    // the tree position used for sorting.
    for (std::size_t i = 0; i < _entries.size(); ++i)
        _entries[i].Depth = int(i);
}

}  // namespace engine::ui::canvas
