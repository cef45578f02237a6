#pragma once
// The canvas's graphic ray-caster with the touch filter applied to its hits.
//
// The filter itself is complete: Accepts and ApplyFilter decide which hits survive. What is
// not here yet is the standard ray-cast it extends; that comes with the UI canvas, which
// then calls ApplyFilter on its hit list for every pointer event.
#include <algorithm>
#include <span>
#include <vector>

#include "ui/selection/IUiFilter.h"

namespace ui::selection {

class CustomGraphicRaycaster : public IUiFilter {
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

private:
    std::vector<int> _filter;
    bool _blockAll = false;
};

}  // namespace ui::selection
