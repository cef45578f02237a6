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

namespace {

struct Walk {
    std::vector<GraphicEntry>& Out;
    int& Depth;
    bool SkipOwnRaycasters;
    const Canvas* Start;

    void Visit(const scene::GameObject& o, int order, GroupState groups) {
        if (!o.ActiveInHierarchy())
            return;
        for (scene::Component* c : o.Components()) {
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->Enabled()) {
                if (canvas != Start && SkipOwnRaycasters) {
                    auto* rc = o.GetComponent<GraphicRaycaster>();
                    if (rc && rc->Enabled())
                        return;
                }
                if (canvas->OverrideSorting() || canvas == Start)
                    order = canvas->EffectiveSortingOrder();
            } else if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->Enabled()) {
                groups = g->IgnoreParentGroups() ? GroupState{} : groups;
                groups.Alpha *= g->Alpha();
                groups.Interactable = groups.Interactable && g->Interactable();
                groups.BlocksRaycasts = groups.BlocksRaycasts && g->BlocksRaycasts();
            }
        }
        for (Graphic* gr : o.GetComponents<Graphic>())
            if (gr->Enabled())
                Out.push_back({gr, order, Depth++, groups.Alpha, groups.BlocksRaycasts});
        for (const scene::Transform* child : o.GetTransform().Children())
            Visit(child->GetGameObject(), order, groups);
    }
};

}  // namespace

void Canvas::CollectGraphics(std::vector<GraphicEntry>& out, int& depth,
                             bool skipOwnRaycasters) const {
    // Groups above a nested canvas still apply to it.
    GroupState above;
    if (const scene::Transform* p = GetTransform().Parent(); p && !IsRootCanvas())
        above = GroupStateOf(p->GetGameObject());
    Walk walk{out, depth, skipOwnRaycasters, this};
    walk.Visit(GetGameObject(), EffectiveSortingOrder(), above);
}

std::vector<Canvas*> Canvas::RootCanvases(const scene::SceneManager& scenes) {
    std::vector<Canvas*> roots;
    for (Canvas* c : scenes.FindObjectsOfType<Canvas>())
        if (c->Enabled() && c->IsRootCanvas())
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
    _index.clear();
    int depth = 0;
    for (Canvas* c : roots)
        c->CollectGraphics(_entries, depth);
    SortForDrawing(_entries);
    for (std::size_t i = 0; i < _entries.size(); ++i)
        _index[_entries[i].Target] = int(i);
}

int DrawOrder::IndexOf(const Graphic* graphic) const {
    auto it = _index.find(graphic);
    return it == _index.end() ? -1 : it->second;
}

}  // namespace engine::ui::canvas
