/*
 * Casts a screen point by walking a drawing order backwards, so the graphic drawn last is the
 * first hit. The short Raycast builds the order from the root canvas and passes it on; the longer
 * one gathers hits in a member buffer, lets FilterHits trim them and appends what is left to the
 * caller's list.
 */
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
    if (!canvas)
        return;
    DrawOrder order;
    order.Build({canvas->RootCanvas()});
    Raycast(screenPoint, order, results);
}

void GraphicRaycaster::Raycast(core::Vector2 screenPoint, const DrawOrder& order,
                               std::vector<RaycastResult>& results) {
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->Enabled() || !IsActiveAndEnabled())
        return;
    _scratch.clear();
    const auto& entries = order.Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const GraphicEntry& e = *it;
        // The order may hold graphics of other raycasters, such as one on a nested canvas; they
        // are passed over here.
        if (e.Raycaster != this || !e.BlocksRaycasts || !e.Target->RaycastTarget() ||
            !e.Target->Raycast(screenPoint))
            continue;
        _scratch.push_back(
            {&e.Target->GetGameObject(), e.Target, this, screenPoint, e.SortingOrder, e.Depth});
    }
    // FilterHits sees this cast's hits alone, so earlier entries in results stay as they are.
    FilterHits(_scratch);
    results.insert(results.end(), _scratch.begin(), _scratch.end());
}

void SortHits(std::vector<RaycastResult>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return a.Depth > b.Depth;
    });
}

}  // namespace engine::ui::canvas
