#include "engine/ui/canvas/GraphicRaycaster.h"

#include <algorithm>

#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine::ui::canvas {

Canvas* GraphicRaycaster::GetCanvas() const {
    return GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(core::Vector2 screenPoint, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->Enabled() || !IsActiveAndEnabled())
        return;
    std::vector<GraphicEntry> entries;
    int depth = 0;
    canvas->CollectGraphics(entries, depth, true);
    _scratch.clear();
    for (const GraphicEntry& e : entries) {
        if (!e.BlocksRaycasts || !e.Target->RaycastTarget() || !e.Target->Raycast(screenPoint))
            continue;
        _scratch.push_back(
            {&e.Target->GetGameObject(), e.Target, this, screenPoint, e.SortingOrder, e.Depth});
    }
    SortHits(_scratch);
    FilterHits(_scratch);
    results.insert(results.end(), _scratch.begin(), _scratch.end());
}

void SortHits(std::vector<RaycastResult>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.SortingOrder != b.SortingOrder)
            return a.SortingOrder > b.SortingOrder;
        return a.Depth > b.Depth;
    });
}

}  // namespace engine::ui::canvas
