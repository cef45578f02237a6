#pragma once
// CustomGraphicRaycaster: the canvas's graphic ray-caster with a touch filter. Put it on a
// canvas object in place of the plain GraphicRaycaster; the UI event system runs it for every
// pointer event.
//
// Its hits are the standard ray-cast's, then: with BlockAll none survive (no UI element
// receives the touch); otherwise, with an empty filter all survive, and with a filter only
// the hits whose object's instance id is listed. Ids usually come from IUiElement::Id.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/ui/canvas/GraphicRaycaster.h"
#include "ui/selection/IUiFilter.h"

namespace ui::selection {

class CustomGraphicRaycaster : public engine::ui::canvas::GraphicRaycaster, public IUiFilter {
public:
    bool BlockAll() const override { return _blockAll; }
    void SetBlockAll(bool blockAll) override { _blockAll = blockAll; }
    void SetFilter(std::span<const int> ids) override;
    void DropFilter() override { _filter.clear(); }

    const std::vector<int>& Filter() const { return _filter; }

    /// Whether a hit on the object with this instance id may receive the touch.
    bool Accepts(int instanceId) const;

    /// Removes the hits that may not receive the touch; idOf(hit) gives the instance id
    /// of the hit's object.
    template <class Hit, class IdOf>
    void ApplyFilter(std::vector<Hit>& hits, IdOf idOf) const {
        if (_blockAll) {
            hits.clear();
            return;
        }
        if (_filter.empty())
            return;
        std::erase_if(hits, [&](const Hit& hit) { return !Accepts(idOf(hit)); });
    }

    static void Describe(engine::assets::TypeBuilder<CustomGraphicRaycaster>& type) {
        type.Base<engine::ui::canvas::GraphicRaycaster>();
    }

protected:
    void FilterHits(std::vector<engine::ui::canvas::RaycastResult>& hits) override;

private:
    std::vector<int> _filter;
    bool _blockAll = false;
};

}  // namespace ui::selection
