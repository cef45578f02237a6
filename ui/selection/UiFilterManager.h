#pragma once
// Sets and drops the touch filter of a canvas's ray-caster. The filter must outlive the
// manager (both belong to the same scene container).
#include <vector>

#include "ui/selection/IUiFilter.h"

namespace ui::selection {

class UiFilterManager {
public:
    explicit UiFilterManager(IUiFilter& filter) : _filter(filter) {}

    void SetFilter(const std::vector<int>& ids) { _filter.SetFilter(ids); }
    void DropFilter() { _filter.DropFilter(); }

private:
    IUiFilter& _filter;
};

}  // namespace ui::selection
