/*
 * Adds the game's selection rules and events on top of the engine's Selectable. Event-system
 * callbacks go through overrides that run the engine's handling and then raise this control's
 * events, so listeners see the new state; hover may instead turn into a selection request, and a
 * move is announced before it is handled. The four directional searches share one helper that
 * decides between forced search, explicit target and mode. Two events are shared by all controls,
 * the rest belong to each instance.
 */
#include "ui/controls/CustomSelectable.h"

#include <limits>

#include "engine/ui/events/EventSystem.h"

namespace ui::controls {

using engine::core::Vector3;
using engine::ui::events::AxisEventData;
using engine::ui::events::BaseEventData;
using engine::ui::events::EventSystem;
using engine::ui::events::NavigationMode;
using engine::ui::events::PointerEventData;
using engine::ui::events::Selectable;
using engine::ui::events::SelectionState;

const SimpleEvent& CustomSelectable::OnCallNavigation() {
    // A function-local static is built on the first call, so listeners may subscribe before any
    // control exists, and all controls raise the same event.
    static const SimpleEvent event;
    return event;
}

const ValueEvent<CustomSelectable*>& CustomSelectable::OnChangeSelect() {
    static const ValueEvent<CustomSelectable*> event;
    return event;
}

void CustomSelectable::OnSelect() {
    // Goes through the virtual overload, so the interactable check and both notifications apply
    // here too.
    BaseEventData data(EventSystem::Current());
    OnSelect(data);
}

Selectable* CustomSelectable::FindNeighbour(Direction flag,
                                            const engine::core::Ref<Selectable>& explicitTarget,
                                            NavigationMode modeBit, Vector3 direction) {
    // The control's own rotation turns the direction, so "up" on a control rotated by 90 degrees
    // searches sideways. The search runs only when one of the branches below calls it.
    const auto search = [&] { return FindSelectable(GetTransform().Rotation() * direction); };
    // Tested first, so a forced direction wins even over a valid explicit target.
    if (HasFlag(_automaticNavigationDirection, flag))
        return search();
    const NavigationMode mode = GetNavigation().Mode;
    if (mode == NavigationMode::Explicit) {
        Selectable* target = explicitTarget.Get();
        if (target && target->IsInteractable())
            return target;
    }
    if (static_cast<int>(mode) & static_cast<int>(modeBit))
        return search();
    return nullptr;
}

Selectable* CustomSelectable::FindSelectableOnUp() {
    return FindNeighbour(Direction::Up, GetNavigation().SelectOnUp, NavigationMode::Vertical,
                         Vector3::Up());
}
Selectable* CustomSelectable::FindSelectableOnDown() {
    return FindNeighbour(Direction::Down, GetNavigation().SelectOnDown, NavigationMode::Vertical,
                         Vector3::Down());
}
Selectable* CustomSelectable::FindSelectableOnLeft() {
    return FindNeighbour(Direction::Left, GetNavigation().SelectOnLeft, NavigationMode::Horizontal,
                         Vector3::Left());
}
Selectable* CustomSelectable::FindSelectableOnRight() {
    return FindNeighbour(Direction::Right, GetNavigation().SelectOnRight,
                         NavigationMode::Horizontal, Vector3::Right());
}

namespace {
Vector3 CentreOf(const Selectable& s) {
    const auto* rect = s.GetComponent<engine::ui::canvas::RectTransform>();
    return rect ? Selectable::WorldPosition(*rect) : s.GetTransform().Position();
}
}  // namespace

Selectable* CustomSelectable::FindSelectableClosest() {
    const Vector3 from = CentreOf(*this);
    Selectable* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Selectable* candidate : AllSelectables()) {
        if (candidate == this || !candidate->IsInteractable() ||
            candidate->GetNavigation().Mode == NavigationMode::None)
            continue;
        const float distance = (CentreOf(*candidate) - from).SqrMagnitude();
        // Comparing squared distances gives the same order without a square root. Starting from
        // infinity lets the first candidate in, and <= hands a tie to the later one.
        if (distance <= best) {
            best = distance;
            closest = candidate;
        }
    }
    return closest;
}

void CustomSelectable::OnMove(AxisEventData& e) {
    OnCallNavigation().Invoke();
    Selectable::OnMove(e);
}

void CustomSelectable::OnSelect(BaseEventData& e) {
    // Returns before the engine handler as well, so a refused selection changes nothing here.
    if (!IsInteractable())
        return;
    Selectable::OnSelect(e);
    _onSelect.Invoke();
    OnChangeSelect().Invoke(this);
}

void CustomSelectable::OnDeselect(BaseEventData& e) {
    Selectable::OnDeselect(e);
    _onDeselect.Invoke();
}

void CustomSelectable::OnPointerEnter(PointerEventData& e) {
    // Selecting replaces the engine's hover handling instead of adding to it; onEnter follows in
    // both cases.
    if (_pointerEnterSelecting && IsInteractable() && IsActive())
        Select();
    else
        Selectable::OnPointerEnter(e);
    _onEnter.Invoke();
}

void CustomSelectable::OnPointerExit(PointerEventData& e) {
    Selectable::OnPointerExit(e);
    _onExit.Invoke();
}

void CustomSelectable::DoStateTransition(SelectionState state, bool instant) {
    Selectable::DoStateTransition(state, instant);
    // The previous state is not compared, so entering the disabled state twice raises onDisable
    // twice.
    if (state == SelectionState::Disabled) {
        _cacheInteracted = false;
        _onDisable.Invoke();
    } else if (state == SelectionState::Normal && !_cacheInteracted) {
        _onEnable.Invoke();
    }
}

}  // namespace ui::controls
