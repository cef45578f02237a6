/*
 * Turns pointer, selection and interactability flags into one visual state on a target graphic,
 * and moves the selection between controls. The event handlers set a flag and then derive the
 * state afresh through CurrentSelectionState, which feeds DoStateTransition; Update does the same
 * when a canvas group changes the answer. OnEnable and OnDisable maintain a shared list of live
 * controls, which FindSelectable scores by position to find a neighbour.
 */
#include "engine/ui/events/Selectable.h"

#include <algorithm>

#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"

namespace engine::ui::events {

using core::Vector2;
using core::Vector3;

namespace {
// Holds plain pointers and owns none of them, so an entry must leave before its object dies. The
// function-local static is built on first use, whichever control is enabled first.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

// Normally OnDisable has taken it out; a scene torn down without the lifecycle must not leave
// it behind.
Selectable::~Selectable() {
    std::erase(Registry(), this);
}

// This is the live list, not a snapshot: enabling or disabling a control while looping over it
// invalidates the loop's iterators.
const std::vector<Selectable*>& Selectable::AllSelectables() {
    return Registry();
}

bool Selectable::IsInteractable() const {
    return _interactable && GroupsAllowInteraction();
}

// Caches the group answer under two keys: the global group version and the exact chain of
// transforms up to the root. A group edit changes the first and reparenting the second; either
// mismatch rebuilds everything. Ancestors are compared by address only.
bool Selectable::GroupsAllowInteraction() const {
    bool same = _groupsKnown && _groupsSeen == canvas::GroupStateVersion();
    std::size_t depth = 0;
    for (const scene::Transform* t = &GetTransform(); same && t; t = t->Parent(), ++depth)
        same = depth < _chainSeen.size() && _chainSeen[depth] == t;
    // Catches a chain that became shorter: with three transforms remembered and two now present,
    // the loop matches both and stops at depth 2, which is not 3.
    if (same && depth == _chainSeen.size())
        return _groupsInteractable;
    _chainSeen.clear();
    for (const scene::Transform* t = &GetTransform(); t; t = t->Parent())
        _chainSeen.push_back(t);
    _groupsSeen = canvas::GroupStateVersion();
    _groupsKnown = true;
    _groupsInteractable = canvas::GroupStateOf(GetGameObject()).Interactable;
    return _groupsInteractable;
}

void Selectable::SetInteractable(bool v) {
    if (_interactable == v)
        return;
    // Set before the deselection below, so a state evaluated during it already comes out as
    // Disabled.
    _interactable = v;
    EventSystem* es = EventSystem::Current();
    if (!v && es && es->CurrentSelectedGameObject() == &GetGameObject())
        es->SetSelectedGameObject(nullptr);
    // Brought up to date here so that the next Update sees no difference and does not run the same
    // transition again.
    _lastInteractable = IsInteractable();
    DoStateTransition(CurrentSelectionState(), false);
}

void Selectable::SetSprites(const SpriteState& s) {
    _sprites = s;
    DoStateTransition(CurrentSelectionState(), true);
}

void Selectable::SetColors(const ColorBlock& c) {
    _colors = c;
    DoStateTransition(CurrentSelectionState(), false);
}

void Selectable::SetTargetGraphic(canvas::Graphic* g) {
    _targetGraphic = g ? g->SelfRef<canvas::Graphic>() : nullptr;
    DoStateTransition(CurrentSelectionState(), true);
}

// The order of the tests is the priority. After a left press on a navigable control the down,
// selected and inside flags can all be set: it shows Pressed, then Selected on release, and
// Highlighted only once the selection has gone elsewhere.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (_isPointerDown)
        return SelectionState::Pressed;
    if (_hasSelection)
        return SelectionState::Selected;
    if (_isPointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// A request made while the event system is already changing the selection is dropped, not queued.
void Selectable::Select() {
    EventSystem* es = EventSystem::Current();
    if (!es || es->AlreadySelecting())
        return;
    es->SetSelectedGameObject(&GetGameObject());
}

// Falls back to a graphic on the same object only when no target has been set.
void Selectable::Awake() {
    if (!_targetGraphic)
        if (auto* g = GetComponent<canvas::Graphic>())
            _targetGraphic = g->SelfRef<canvas::Graphic>();
}

void Selectable::OnEnable() {
    // The flag keeps a control from being listed twice if it is enabled again without a disable
    // between.
    if (!_registered) {
        Registry().push_back(this);
        _registered = true;
    }
    EventSystem* es = EventSystem::Current();
    // OnDisable cleared this flag, but the event system may still hold this object as selected, so
    // it is asked again.
    _hasSelection = es && es->CurrentSelectedGameObject() == &GetGameObject();
    _isPointerDown = false;
    _lastInteractable = IsInteractable();
    DoStateTransition(CurrentSelectionState(), true);
}

void Selectable::OnDisable() {
    if (_registered) {
        std::erase(Registry(), this);
        _registered = false;
    }
    // OnEnable recomputes the other two flags but not this one; left set, a stale hover would show
    // as Highlighted on the next enable.
    _isPointerInside = false;
    _isPointerDown = false;
    _hasSelection = false;
    InstantClearState();
}

void Selectable::InstantClearState() {
    // Not a state transition: a control going away must not look as if it returned to normal
    // (derived controls hook their own events to transitions).
    canvas::Graphic* g = _targetGraphic.Get();
    if (!g)
        return;
    if (_transition == Transition::ColorTint)
        g->CrossFadeColor(core::Color::White(), 0.0f, true, true);
    else if (_transition == Transition::SpriteSwap)
        if (auto* image = dynamic_cast<canvas::Image*>(g))
            image->SetOverrideSprite({});
}

void Selectable::Update(float) {
    // Canvas groups above may change interactivity without telling us (cheap while nothing
    // about the groups or the ancestors changed).
    bool now = IsInteractable();
    // Acts only on a change; running the transition every frame would keep restarting the colour
    // fade.
    if (now != _lastInteractable) {
        _lastInteractable = now;
        DoStateTransition(CurrentSelectionState(), false);
    }
}

// Without a live target graphic, or with Transition::None, nothing is shown. A sprite swap happens
// at once whatever `instant` says; only the colour tint fades.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    canvas::Graphic* g = _targetGraphic.Get();
    if (!g)
        return;
    if (_transition == Transition::SpriteSwap) {
        // The normal state shows the image's own sprite.
        auto* image = dynamic_cast<canvas::Image*>(g);
        if (!image)
            return;
        switch (state) {
            case SelectionState::Normal:
                image->SetOverrideSprite({});
                break;
            case SelectionState::Highlighted:
                image->SetOverrideSprite(_sprites.HighlightedSprite);
                break;
            case SelectionState::Pressed:
                image->SetOverrideSprite(_sprites.PressedSprite);
                break;
            case SelectionState::Selected:
                image->SetOverrideSprite(_sprites.SelectedSprite);
                break;
            case SelectionState::Disabled:
                image->SetOverrideSprite(_sprites.DisabledSprite);
                break;
        }
        return;
    }
    if (_transition != Transition::ColorTint)
        return;
    core::Color c;
    switch (state) {
        case SelectionState::Normal:
            c = _colors.NormalColor;
            break;
        case SelectionState::Highlighted:
            c = _colors.HighlightedColor;
            break;
        case SelectionState::Pressed:
            c = _colors.PressedColor;
            break;
        case SelectionState::Selected:
            c = _colors.SelectedColor;
            break;
        case SelectionState::Disabled:
            c = _colors.DisabledColor;
            break;
    }
    // With the default block, a press fades to 0.78 grey over 0.1 seconds, or at once when
    // `instant` is set.
    g->CrossFadeColor(c * _colors.ColorMultiplier, instant ? 0.0f : _colors.FadeDuration, true,
                      true);
}

// Handlers may change flags on an inactive control, but its look stays as InstantClearState left
// it until OnEnable shows the state again.
void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive())
        return;
    DoStateTransition(CurrentSelectionState(), false);
}

// A null or inactive target leaves the event unused and the selection where it was.
void Selectable::Navigate(AxisEventData& e, Selectable* target) {
    if (target && target->IsActive()) {
        e.Use();
        if (EventSystem* es = e.GetEventSystem())
            es->SetSelectedGameObject(&target->GetGameObject());
    }
}

// An explicit target is final: if empty, no search follows. Otherwise the mode is tested as bits:
// Automatic (3) & Horizontal (1) is 1 and searches, Vertical (2) & 1 is 0 and does not. The
// direction turns with the control, so a rotated control searches along its own left.
Selectable* Selectable::FindSelectableOnLeft() {
    if (_navigation.Mode == NavigationMode::Explicit)
        return _navigation.SelectOnLeft.Get();
    if (int(_navigation.Mode) & int(NavigationMode::Horizontal))
        return FindSelectable(GetTransform().Rotation() * Vector3::Left());
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() {
    if (_navigation.Mode == NavigationMode::Explicit)
        return _navigation.SelectOnRight.Get();
    if (int(_navigation.Mode) & int(NavigationMode::Horizontal))
        return FindSelectable(GetTransform().Rotation() * Vector3::Right());
    return nullptr;
}
// Same scheme as the left search, but testing the Vertical bit (2).
Selectable* Selectable::FindSelectableOnUp() {
    if (_navigation.Mode == NavigationMode::Explicit)
        return _navigation.SelectOnUp.Get();
    if (int(_navigation.Mode) & int(NavigationMode::Vertical))
        return FindSelectable(GetTransform().Rotation() * Vector3::Up());
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() {
    if (_navigation.Mode == NavigationMode::Explicit)
        return _navigation.SelectOnDown.Get();
    if (int(_navigation.Mode) & int(NavigationMode::Vertical))
        return FindSelectable(GetTransform().Rotation() * Vector3::Down());
    return nullptr;
}

Vector3 Selectable::GetPointOnRectEdge(const canvas::RectTransform* rect, Vector2 dir) {
    if (!rect)
        return Vector3::Zero();
    // Scales the larger component to 1 so the point lands on the border. For a 160 by 30
    // rectangle, (0.6, 0.8) becomes (0.75, 1), an offset of (60, 15) from the centre. A near-zero
    // direction skips the division and stays practically at the centre.
    if (dir.SqrMagnitude() >= 9.9999994e-11f)
        dir = dir / std::max(std::abs(dir.x), std::abs(dir.y));
    canvas::Rect r = rect->GetRect();
    Vector2 p = r.Center() + Vector2::Scale(r.Size(), dir * 0.5f);
    return Vector3(p.x, p.y, 0.0f);
}

// Uses the rectangle's centre, which differs from the transform's own position when the rectangle
// is not centred on its origin.
Vector3 Selectable::WorldPosition(const canvas::RectTransform& rect) {
    Vector2 c = rect.GetRect().Center();
    return rect.GetTransform().TransformPoint(Vector3(c.x, c.y, 0.0f));
}

Vector3 Selectable::NavigationPoint() const {
    auto* rt = GetComponent<canvas::RectTransform>();
    return rt ? WorldPosition(*rt) : GetTransform().Position();
}

Selectable* Selectable::FindSelectable(Vector3 dir) {
    dir = dir.Normalized();
    const scene::Transform& t = GetTransform();
    // The edge point is computed in local space, so the world direction is rotated back first;
    // TransformPoint then returns the point to world space.
    Vector3 localDir = core::Quaternion::Inverse(t.Rotation()) * dir;
    Vector3 pos = t.TransformPoint(
        GetPointOnRectEdge(GetComponent<canvas::RectTransform>(), Vector2(localDir.x, localDir.y)));
    const NavigationMode mode = _navigation.Mode;
    const bool wantsWrap = _navigation.WrapAround &&
                           (mode == NavigationMode::Vertical || mode == NavigationMode::Horizontal);
    float bestScore = 0.0f, furthestScore = 0.0f;
    Selectable* best = nullptr;
    Selectable* furthest = nullptr;
    // IsInteractable is virtual and runs inside this loop, so an override must not enable or
    // disable controls.
    for (Selectable* sel : Registry()) {
        if (sel == this || !sel->IsInteractable() ||
            sel->GetNavigation().Mode == NavigationMode::None)
            continue;
        Vector3 v = sel->NavigationPoint() - pos;
        float dot = Vector3::Dot(dir, v);
        if (wantsWrap && dot < 0.0f) {
            // Grows with distance: straight behind, 100 units scores 1,000,000 and 200 units
            // scores 8,000,000, so the farther one wins.
            float score = -dot * v.SqrMagnitude();
            if (score > furthestScore) {
                furthestScore = score;
                furthest = sel;
            }
            continue;
        }
        // Drops candidates behind or exactly sideways, and also a zero offset, which would divide
        // by zero below.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance. Searching right, offsets (100,
        // 0) and (50, 50) both score 0.01; on such a tie the control enabled earlier wins.
        float score = dot / v.SqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = sel;
        }
    }
    if (wantsWrap && !best)
        return furthest;
    return best;
}

// Goes through the virtual finders, so a derived control can redirect a single direction.
void Selectable::OnMove(AxisEventData& e) {
    switch (e.MoveDir) {
        case MoveDirection::Right:
            Navigate(e, FindSelectableOnRight());
            break;
        case MoveDirection::Up:
            Navigate(e, FindSelectableOnUp());
            break;
        case MoveDirection::Left:
            Navigate(e, FindSelectableOnLeft());
            break;
        case MoveDirection::Down:
            Navigate(e, FindSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.Button != InputButton::Left)
        return;
    EventSystem* es = e.GetEventSystem();
    if (IsInteractable() && _navigation.Mode != NavigationMode::None && es)
        es->SetSelectedGameObject(&GetGameObject());
    // Recorded even when not interactable; the state stays Disabled, but turns to Pressed if
    // interaction returns during the hold.
    _isPointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

// Other buttons are ignored, so releasing one does not end a left press. The selection is kept.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.Button != InputButton::Left)
        return;
    _isPointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _isPointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _isPointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

}  // namespace engine::ui::events
