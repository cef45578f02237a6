#pragma once
// CustomSelectable: the base of the game's buttons, toggles and sliders. It is the engine's
// standard Selectable (interactable flag, colour tint per state, key and pad navigation) plus:
//
// - Forced automatic navigation: a direction listed in `automaticNavigationDirection` always
//   uses the automatic search, whatever the navigation mode.
// - Explicit targets count only while interactable: an explicit control whose target in a
//   direction is missing or not interactable has no neighbour there (no automatic fallback).
// - Pointer hover selects the control (`pointerEnterSelecting`, on by default) when it is
//   interactable and active, instead of only highlighting it.
// - Six parameterless events: onEnable / onDisable on visual transitions into the normal and
//   disabled states (onEnable on every transition into normal, also the instant one a control
//   makes when it is switched off), onSelect / onDeselect, onEnter / onExit.
// - Two class-wide notifications: OnCallNavigation before every move handled by a control, and
//   OnChangeSelect with the control each time one takes the selection. The selection memory of
//   the window framework listens to the latter.
//
// A non-interactable control (its own flag or a canvas group above) that is asked to take the
// selection raises neither onSelect nor OnChangeSelect.
//
// Controls are scene components; main thread only.
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/Selectable.h"
#include "ui/controls/UiEvent.h"
#include "ui/framework/ISelectable.h"

namespace ui::controls {

/// Navigation directions as bit flags.
enum class Direction : int { None = 0, Up = 2, Down = 4, Left = 8, Right = 16 };

constexpr Direction operator|(Direction a, Direction b) {
    return static_cast<Direction>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(Direction set, Direction flag) {
    return flag != Direction::None &&
           (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class CustomSelectable : public engine::ui::events::Selectable, public framework::ISelectable {
public:
    /// Raised before a control handles a move (key or pad navigation). Any number of listeners.
    static const SimpleEvent& OnCallNavigation();
    /// Raised with the control that has just taken the selection (valid during the call).
    static const ValueEvent<CustomSelectable*>& OnChangeSelect();

    bool pointerEnterSelecting() const { return _pointerEnterSelecting; }
    void setPointerEnterSelecting(bool v) { _pointerEnterSelecting = v; }
    Direction automaticNavigationDirection() const { return _automaticNavigationDirection; }
    void setAutomaticNavigationDirection(Direction d) { _automaticNavigationDirection = d; }

    const SimpleEvent& onEnable() const { return _onEnable; }
    const SimpleEvent& onDisable() const { return _onDisable; }
    const SimpleEvent& onSelect() const { return _onSelect; }
    const SimpleEvent& onDeselect() const { return _onDeselect; }
    const SimpleEvent& onEnter() const { return _onEnter; }
    const SimpleEvent& onExit() const { return _onExit; }

    /// Its own interactable flag and every canvas group above.
    bool IsInteractable() const override { return Selectable::IsInteractable(); }
    /// Asks the current event system to select this control.
    void Select() override { Selectable::Select(); }
    /// The control's own selection handler, as the event system would call it.
    void OnSelect() override;
    /// A weak reference as the window framework holds controls.
    framework::SelectableRef AsSelectableRef() {
        return framework::SelectableRef(static_cast<framework::ISelectable*>(this), Watch());
    }

    Selectable* FindSelectableOnUp() override;
    Selectable* FindSelectableOnDown() override;
    Selectable* FindSelectableOnLeft() override;
    Selectable* FindSelectableOnRight() override;
    using Selectable::FindSelectable;
    /// The enabled, interactable, navigable selectable (other than this one) whose rectangle
    /// centre lies nearest to this control's; on equal distance the later one in the list of
    /// enabled selectables wins. Nullptr when there is none.
    Selectable* FindSelectableClosest();

    void OnMove(engine::ui::events::AxisEventData& e) override;
    void OnSelect(engine::ui::events::BaseEventData& e) override;
    void OnDeselect(engine::ui::events::BaseEventData& e) override;
    void OnPointerEnter(engine::ui::events::PointerEventData& e) override;
    void OnPointerExit(engine::ui::events::PointerEventData& e) override;

    static void Describe(engine::assets::TypeBuilder<CustomSelectable>& type) {
        type.Base<Selectable>()
            .Field("_pointerEnterSelecting", &CustomSelectable::_pointerEnterSelecting)
            .Field("_automaticNavigationDirection",
                   &CustomSelectable::_automaticNavigationDirection);
    }

protected:
    void DoStateTransition(engine::ui::events::SelectionState state, bool instant) override;

private:
    // One directional neighbour: forced automatic search, then an interactable explicit
    // target, then the automatic search when the mode has `modeBit`.
    Selectable* FindNeighbour(Direction flag, const engine::core::Ref<Selectable>& explicitTarget,
                              engine::ui::events::NavigationMode modeBit,
                              engine::core::Vector3 direction);

    bool _pointerEnterSelecting = true;
    Direction _automaticNavigationDirection = Direction::None;
    SimpleEvent _onEnable;
    SimpleEvent _onDisable;
    SimpleEvent _onSelect;
    SimpleEvent _onDeselect;
    SimpleEvent _onEnter;
    SimpleEvent _onExit;
    // Never set again once cleared, so every transition into normal raises onEnable; kept as
    // the one place that decides it.
    bool _cacheInteracted = false;
};

}  // namespace ui::controls
