#pragma once
// A touch filter: which UI objects may receive touches. With BlockAll none may; otherwise
// with an empty filter every object may, and with a filter only the listed instance ids.
#include <span>

namespace ui::selection {

class IUiFilter {
public:
    virtual ~IUiFilter() = default;
    virtual bool BlockAll() const = 0;
    virtual void SetBlockAll(bool blockAll) = 0;
    /// Adds ids to the filter; ids set earlier stay.
    virtual void SetFilter(std::span<const int> ids) = 0;
    /// Empties the filter (every object may receive touches again unless BlockAll).
    virtual void DropFilter() = 0;
};

}  // namespace ui::selection
