#pragma once
// Property setters that tell whether anything changed, so a control re-lays out or re-draws
// only on a real change.
#include <utility>

namespace ui::controls::SetPropertyUtility {

/// Stores `value` in `current` when they differ; true when it did.
template <class T>
bool SetStruct(T& current, T value) {
    if (current == value)
        return false;
    current = std::move(value);
    return true;
}

/// The same for references (weak references compare by the object they point at, so two
/// empty ones are equal).
template <class T>
bool SetClass(T& current, T value) {
    return SetStruct(current, std::move(value));
}

}  // namespace ui::controls::SetPropertyUtility
