#include "engine/ui/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui::canvas {

using core::Vector2;

float CanvasScaler::ComputeScale(Vector2 screen) const {
    if (_uiScaleMode == ScaleMode::ConstantPixelSize)
        return _scaleFactor > 0.0f ? _scaleFactor : 1.0f;
    if (screen.x <= 0 || screen.y <= 0 || _referenceResolution.x <= 0 ||
        _referenceResolution.y <= 0)
        return 1.0f;
    float logW = std::log2(screen.x / _referenceResolution.x);
    float logH = std::log2(screen.y / _referenceResolution.y);
    if (_screenMatchMode == ScreenMatchMode::Expand)
        return std::exp2(std::min(logW, logH));
    if (_screenMatchMode == ScreenMatchMode::Shrink)
        return std::exp2(std::max(logW, logH));
    float m = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

bool Canvas::IsRootCanvas() const {
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        for (Canvas* c : t->GetGameObject().GetComponents<Canvas>())
            if (c->Enabled())
                return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled())
            root = c;
    return root;
}

int Canvas::EffectiveSortingOrder() const {
    if (_overrideSorting || IsRootCanvas())
        return _sortingOrder;
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled())
            return c->EffectiveSortingOrder();
    return _sortingOrder;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = this;
    for (const scene::Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled())
            root = c;
    return root->_scaleFactor;
}

void Canvas::Layout(Vector2 screen) {
    auto* scaler = GetComponent<CanvasScaler>();
    _scaleFactor = scaler && scaler->Enabled() ? scaler->ComputeScale(screen) : 1.0f;
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = &GetGameObject().AddComponent<RectTransform>();
    rt->SetAnchorMin(Vector2::Zero());
    rt->SetAnchorMax(Vector2::Zero());
    rt->SetPivot(Vector2(0.5f, 0.5f));
    rt->SetSizeDelta(screen / _scaleFactor);
    rt->SetAnchoredPosition(screen * 0.5f);
    GetTransform().SetLocalScale(core::Vector3(_scaleFactor, _scaleFactor, _scaleFactor));
    GetTransform().SetLocalRotation(core::Quaternion::Identity());
    rt->LayoutHierarchy();
}

void WalkCache::Classify(const std::vector<scene::Component*>& components, std::vector<Part>& out) {
    out.clear();
    // The first component is the Transform.
    for (std::size_t i = 1; i < components.size(); ++i) {
        scene::Component* c = components[i];
        if (dynamic_cast<Graphic*>(c))
            out.push_back({PartKind::Graphic, c});
        else if (dynamic_cast<Canvas*>(c))
            out.push_back({PartKind::Canvas, c});
        else if (dynamic_cast<CanvasGroup*>(c))
            out.push_back({PartKind::Group, c});
        else if (dynamic_cast<GraphicRaycaster*>(c))
            out.push_back({PartKind::Raycaster, c});
    }
}

const std::vector<WalkCache::Part>& WalkCache::PartsOf(const scene::GameObject& object) {
    _scratch.clear();
    object.AppendComponents(_scratch);
    Node& node = _nodes[object.InstanceId()];
    node.Generation = _generation;
    bool same = node.Ids.size() == _scratch.size();
    for (std::size_t i = 0; same && i < _scratch.size(); ++i)
        same = node.Ids[i] == _scratch[i]->InstanceId();
    if (!same) {
        node.Ids.clear();
        for (scene::Component* c : _scratch)
            node.Ids.push_back(c->InstanceId());
        Classify(_scratch, node.Parts);
    }
    return node.Parts;
}

void WalkCache::BeginWalk() {
    std::erase_if(_nodes,
                  [this](const auto& entry) { return entry.second.Generation != _generation; });
    ++_generation;
}

namespace {

struct Walk {
    std::vector<GraphicEntry>& Out;
    int& Depth;
    const Canvas* Start;
    float Scale;
    WalkCache* Cache;
    // Reused per object (each is done with before the walk goes down to the children).
    std::vector<scene::Component*> Components;
    std::vector<WalkCache::Part> Parts;

    void Visit(const scene::GameObject& o, int order, GroupState groups,
               GraphicRaycaster* raycaster) {
        if (!o.ActiveInHierarchy())
            return;
        const std::vector<WalkCache::Part>* parts = &Parts;
        if (Cache) {
            parts = &Cache->PartsOf(o);
        } else {
            Components.clear();
            o.AppendComponents(Components);
            WalkCache::Classify(Components, Parts);
        }
        GraphicRaycaster* own = nullptr;
        for (const WalkCache::Part& p : *parts)
            if (p.Kind == WalkCache::PartKind::Raycaster && p.Component->Enabled())
                own = static_cast<GraphicRaycaster*>(p.Component);
        const std::size_t first = Out.size();
        for (const WalkCache::Part& p : *parts) {
            if (!p.Component->Enabled())
                continue;
            switch (p.Kind) {
                case WalkCache::PartKind::Graphic:
                    Out.push_back(
                        {static_cast<Graphic*>(p.Component), 0, 0, 1.0f, true, nullptr, Scale});
                    break;
                case WalkCache::PartKind::Canvas: {
                    auto* canvas = static_cast<Canvas*>(p.Component);
                    if (canvas->OverrideSorting() || canvas == Start)
                        order = canvas->EffectiveSortingOrder();
                    if (own)
                        raycaster = own;
                    break;
                }
                case WalkCache::PartKind::Group: {
                    auto* group = static_cast<CanvasGroup*>(p.Component);
                    groups = group->IgnoreParentGroups() ? GroupState{} : groups;
                    groups.Alpha *= group->Alpha();
                    groups.Interactable = groups.Interactable && group->Interactable();
                    groups.BlocksRaycasts = groups.BlocksRaycasts && group->BlocksRaycasts();
                    break;
                }
                case WalkCache::PartKind::Raycaster:
                    break;
            }
        }
        // The object's own canvas and groups apply to its graphics whatever the component order.
        for (std::size_t i = first; i < Out.size(); ++i) {
            GraphicEntry& e = Out[i];
            e.SortingOrder = order;
            e.Depth = Depth++;
            e.Alpha = groups.Alpha;
            e.BlocksRaycasts = groups.BlocksRaycasts;
            e.Raycaster = raycaster;
        }
        for (const scene::Transform* child : o.GetTransform().Children())
            Visit(child->GetGameObject(), order, groups, raycaster);
    }
};

}  // namespace

void Canvas::CollectGraphics(std::vector<GraphicEntry>& out, int& depth, WalkCache* cache) const {
    // Groups and the raycaster above a nested canvas still apply to it.
    GroupState above;
    GraphicRaycaster* raycaster = nullptr;
    if (const scene::Transform* p = GetTransform().Parent(); p && !IsRootCanvas()) {
        above = GroupStateOf(p->GetGameObject());
        for (const scene::Transform* t = p; t && !raycaster; t = t->Parent())
            if (t->GetGameObject().GetComponent<Canvas>())
                if (auto* rc = t->GetGameObject().GetComponent<GraphicRaycaster>();
                    rc && rc->Enabled())
                    raycaster = rc;
    }
    Walk walk{out, depth, this, ScaleFactor(), cache, {}, {}};
    walk.Visit(GetGameObject(), EffectiveSortingOrder(), above, raycaster);
}

namespace {
// Enabled canvases on active objects, in the order they were enabled. Searching the scenes
// for them cast every component of every object each frame, the largest cost of a UI pass.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Scene position, then the sibling indexes from the scene root down: scene order.
std::vector<int> SceneOrderKey(const Canvas& c, const std::vector<scene::Scene*>& scenes) {
    std::vector<int> key;
    for (const scene::Transform* t = &c.GetTransform(); t; t = t->Parent())
        key.push_back(t->GetSiblingIndex());
    auto it = std::find(scenes.begin(), scenes.end(), &c.GetGameObject().GetScene());
    key.push_back(int(it - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

// Normally OnDisable has taken it out; a scene torn down without the lifecycle must not leave
// it behind.
Canvas::~Canvas() {
    std::erase(EnabledCanvases(), this);
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
}

std::vector<Canvas*> Canvas::RootCanvases(const scene::SceneManager& scenes) {
    std::vector<scene::Scene*> loaded = scenes.LoadedScenes();
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : EnabledCanvases()) {
        const scene::Scene& s = c->GetGameObject().GetScene();
        if (s.Manager() != &scenes || !s.IsLoaded() || !c->IsRootCanvas())
            continue;
        keyed.emplace_back(SceneOrderKey(*c, loaded), c);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> roots;
    roots.reserve(keyed.size());
    for (auto& [key, c] : keyed)
        roots.push_back(c);
    return roots;
}

void Canvas::LayoutAll(const scene::SceneManager& scenes, Vector2 screenSize) {
    for (Canvas* c : RootCanvases(scenes))
        c->Layout(screenSize);
}

void SortForDrawing(std::vector<GraphicEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GraphicEntry& a, const GraphicEntry& b) {
                         if (a.SortingOrder != b.SortingOrder)
                             return a.SortingOrder < b.SortingOrder;
                         return a.Depth < b.Depth;
                     });
}

void DrawOrder::Build(const std::vector<Canvas*>& roots) {
    _entries.clear();
    _cache.BeginWalk();
    int depth = 0;
    for (Canvas* c : roots)
        c->CollectGraphics(_entries, depth, &_cache);
    SortForDrawing(_entries);
    for (std::size_t i = 0; i < _entries.size(); ++i)
        _entries[i].Depth = int(i);
}

}  // namespace engine::ui::canvas
