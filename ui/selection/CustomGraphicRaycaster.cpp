/*
 * Applies the id filter to ray-cast hits, with the block flag overriding the list.
 */
#include "ui/selection/CustomGraphicRaycaster.h"

namespace ui::selection {

void CustomGraphicRaycaster::SetFilter(std::span<const int> ids) {
    // Ids are appended without removing duplicates, which do not affect the search in Accepts.
    _filter.insert(_filter.end(), ids.begin(), ids.end());
}

bool CustomGraphicRaycaster::Accepts(int instanceId) const {
    if (_blockAll)
        return false;
    return _filter.empty() ||
           std::find(_filter.begin(), _filter.end(), instanceId) != _filter.end();
}

void CustomGraphicRaycaster::FilterHits(std::vector<engine::ui::canvas::RaycastResult>& hits) {
    ApplyFilter(hits, [](const engine::ui::canvas::RaycastResult& hit) {
        // A hit without an object counts as id 0, so a non-empty filter drops it unless 0 is
        // listed.
        return hit.Object ? hit.Object->InstanceId() : 0;
    });
}

}  // namespace ui::selection
