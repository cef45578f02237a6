/*
 * Turns batches of pointer and navigation events into handler calls on scene objects. The Process
 * overloads differ in who lays out the canvases and builds the draw order; they all end in
 * HandleAll, which takes pointers before navigation, so a Submit acts on the selection the presses
 * of the same call left behind. Each pointer id has a PointerState that lives between events and
 * holds Refs, which become raw pointers on entry to HandlePointer and Refs again on exit. Enabled
 * systems share one static list, whose last entry is current.
 */
#include "engine/ui/events/EventSystem.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/EventHandlers.h"

namespace engine::ui::events {

using scene::GameObject;

namespace {
// The enabled event systems, most recent last; the last one is current.
std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

core::Ref<GameObject> RefOf(GameObject* o) {
    return o ? o->SelfRef() : nullptr;
}

GameObject* ParentOf(GameObject* o) {
    scene::Transform* p = o->GetTransform().Parent();
    return p ? &p->GetGameObject() : nullptr;
}

// The chain from `o` up to the root, `o` first.
std::vector<GameObject*> Chain(GameObject* o) {
    std::vector<GameObject*> out;
    for (; o; o = ParentOf(o))
        out.push_back(o);
    return out;
}

// Clicks close together count up.
constexpr float DOUBLE_CLICK_SECONDS = 0.3f;
}  // namespace

// Leaves the shared list here too, so Current() cannot return a destroyed system; erasing is a
// no-op when OnDisable has already removed it.
EventSystem::~EventSystem() {
    std::erase(EnabledSystems(), this);
}

EventSystem* EventSystem::Current() {
    return EnabledSystems().empty() ? nullptr : EnabledSystems().back();
}

// Erasing first keeps each system in the list once and moves a re-enabled one to the end. With A
// then B enabled, B is current; disabling B makes A current again.
void EventSystem::OnEnable() {
    std::erase(EnabledSystems(), this);
    EnabledSystems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(EnabledSystems(), this);
    _pointers.clear();
}

// _selected changes between the two calls: OnDeselect still sees the old object as selected,
// OnSelect already sees the new one. Selecting the object that is already selected sends nothing.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (_selecting)
        return;
    _selecting = true;
    GameObject* old = _selected.Get();
    if (object != old) {
        BaseEventData data(this);
        if (old)
            ExecuteEvents::Execute<IDeselectHandler>(
                old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
        _selected = RefOf(object);
        if (object) {
            // Both calls share one event object, so a Use() made in OnDeselect must not show up in
            // OnSelect.
            data.Reset();
            ExecuteEvents::Execute<ISelectHandler>(object,
                                                   [&](ISelectHandler& h) { h.OnSelect(data); });
        }
    }
    _selecting = false;
}

// A Ref to an object destroyed since the last event yields nullptr, so the handler code only has
// to test these pointers for null.
void EventSystem::PointerState::Sync() {
    Data->PointerEnter = Enter.Get();
    Data->PointerPress = Press.Get();
    Data->RawPointerPress = RawPress.Get();
    Data->PointerDrag = Drag.Get();
}

// Must run after the last change to the four pointers in an event, or the next Sync brings back
// the older targets. LastPress is not among them; the Down case sets it directly.
void EventSystem::PointerState::Store() {
    Enter = RefOf(Data->PointerEnter);
    Press = RefOf(Data->PointerPress);
    RawPress = RefOf(Data->RawPointerPress);
    Drag = RefOf(Data->PointerDrag);
}

// Creates the state on the first event of an id. It stays in the map after the release, which is
// how ClickTime, ClickCount and LastPress reach the next press.
EventSystem::PointerState& EventSystem::StateFor(int id) {
    PointerState& s = _pointers[id];
    if (!s.Data) {
        s.Data = std::make_unique<PointerEventData>(this);
        s.Data->PointerId = id;
    }
    return s;
}

const PointerEventData* EventSystem::GetPointer(int id) const {
    auto it = _pointers.find(id);
    return it == _pointers.end() || !it->second.Down ? nullptr : it->second.Data.get();
}

// Nested canvases can share a root, so each root is added once: raycasters on a root canvas and on
// a canvas nested in it give a single entry.
std::vector<canvas::Canvas*> EventSystem::RootsOf(
    const std::vector<canvas::GraphicRaycaster*>& raycasters) {
    std::vector<canvas::Canvas*> roots;
    for (canvas::GraphicRaycaster* r : raycasters)
        if (canvas::Canvas* c = r ? r->GetCanvas() : nullptr)
            if (canvas::Canvas* root = c->RootCanvas();
                std::find(roots.begin(), roots.end(), root) == roots.end())
                roots.push_back(root);
    return roots;
}

void EventSystem::RaycastAll(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                             core::Vector2 point, std::vector<canvas::RaycastResult>& out) {
    canvas::DrawOrder order;
    order.Build(RootsOf(raycasters));
    RaycastAll(raycasters, point, order, out);
}

void EventSystem::RaycastAll(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                             core::Vector2 point, const canvas::DrawOrder& order,
                             std::vector<canvas::RaycastResult>& out) {
    // Raycast gets the same list from each raycaster in turn, so it is emptied once here and
    // ranked once after the loop, across all canvases.
    out.clear();
    for (canvas::GraphicRaycaster* r : raycasters)
        if (r && r->IsActiveAndEnabled())
            r->Raycast(point, order, out);
    canvas::SortHits(out);
}

void EventSystem::Process(const scene::SceneManager& scenes, core::Vector2 screenSize,
                          const std::vector<input::PointerEvent>& pointers,
                          const std::vector<input::NavigationEvent>& navigation,
                          float unscaledTime) {
    // Layout comes before the draw order and the raycasts, so hits are tested against this frame's
    // rectangles. Without pointer events the order is not rebuilt; the overload called below reads
    // its entries only when there are some.
    std::vector<canvas::Canvas*> roots = canvas::Canvas::RootCanvases(scenes);
    for (canvas::Canvas* c : roots)
        c->Layout(screenSize);
    if (!pointers.empty())
        _drawOrder.Build(roots);
    Process(_drawOrder, pointers, navigation, unscaledTime);
}

void EventSystem::Process(const canvas::DrawOrder& order,
                          const std::vector<input::PointerEvent>& pointers,
                          const std::vector<input::NavigationEvent>& navigation,
                          float unscaledTime) {
    _raycasters.clear();
    // Many graphics can name the same raycaster; it is listed once so that it is not cast several
    // times per event.
    if (!pointers.empty())
        for (const canvas::GraphicEntry& e : order.Entries())
            if (e.Raycaster &&
                std::find(_raycasters.begin(), _raycasters.end(), e.Raycaster) == _raycasters.end())
                _raycasters.push_back(e.Raycaster);
    HandleAll(_raycasters, order, pointers, navigation, unscaledTime);
}

void EventSystem::Process(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                          const std::vector<input::PointerEvent>& pointers,
                          const std::vector<input::NavigationEvent>& navigation, float time) {
    if (!pointers.empty())
        _drawOrder.Build(RootsOf(raycasters));
    HandleAll(raycasters, _drawOrder, pointers, navigation, time);
}

void EventSystem::HandleAll(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                            const canvas::DrawOrder& order,
                            const std::vector<input::PointerEvent>& pointers,
                            const std::vector<input::NavigationEvent>& navigation, float time) {
    _time = time;
    for (const input::PointerEvent& e : pointers)
        HandlePointer(raycasters, order, e, time);
    for (const input::NavigationEvent& e : navigation)
        HandleNavigation(e);
}

// Moves the hover by comparing the two parent chains. Going from root/panel/a to root/panel/b, the
// common ancestor is panel: only a gets an exit and only b an enter. With newEnter null there is
// no common ancestor, so the whole old chain exits. PointerEnter is the old object during the
// exits and the new one during the enters.
void EventSystem::HandleHover(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.PointerEnter;
    if (old == newEnter)
        return;
    // Exit the old chain up to the first common ancestor, enter the new chain below it.
    auto oldChain = old ? Chain(old) : std::vector<GameObject*>{};
    auto newChain = newEnter ? Chain(newEnter) : std::vector<GameObject*>{};
    GameObject* common = nullptr;
    for (GameObject* o : oldChain)
        if (std::find(newChain.begin(), newChain.end(), o) != newChain.end()) {
            common = o;
            break;
        }
    for (GameObject* o : oldChain) {
        if (o == common)
            break;
        ExecuteEvents::Execute<IPointerExitHandler>(
            o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    data.PointerEnter = newEnter;
    std::vector<GameObject*> entering;
    for (GameObject* o : newChain) {
        if (o == common)
            break;
        entering.push_back(o);
    }
    // Outermost first, so a parent hears the enter before its child.
    for (auto it = entering.rbegin(); it != entering.rend(); ++it)
        ExecuteEvents::Execute<IPointerEnterHandler>(
            *it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::HandlePointer(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                                const canvas::DrawOrder& order, const input::PointerEvent& e,
                                float time) {
    PointerState& state = StateFor(e.PointerId);
    PointerEventData& d = *state.Data;
    // Has to come before any handler runs, since the code below and the handlers work on the raw
    // pointers in d.
    state.Sync();
    d.Reset();
    d.Position = e.Position;
    d.Delta = e.Delta;
    d.Button = InputButton::Left;
    RaycastAll(raycasters, e.Position, order, _hits);
    d.PointerCurrentRaycast = _hits.empty() ? canvas::RaycastResult{} : _hits.front();
    // Set after the hit is copied, so a pointer over nothing still reports where it is.
    d.PointerCurrentRaycast.ScreenPosition = e.Position;
    GameObject* over = d.PointerCurrentRaycast.Object;

    switch (e.Phase) {
        case input::PointerPhase::Down: {
            // A press whose release never came (focus lost mid-touch) ends first, unclicked,
            // so its control does not stay pressed.
            if (state.Down) {
                if (d.PointerPress)
                    ExecuteEvents::Execute<IPointerUpHandler>(
                        d.PointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                if (d.PointerDrag && d.Dragging)
                    ExecuteEvents::Execute<IEndDragHandler>(
                        d.PointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
                d.PointerPress = nullptr;
                d.PointerDrag = nullptr;
            }
            d.EligibleForClick = true;
            d.Delta = core::Vector2::Zero();
            d.Dragging = false;
            d.UseDragThreshold = true;
            d.PressPosition = e.Position;
            d.PointerPressRaycast = d.PointerCurrentRaycast;
            // Hover is settled before the press, so a touch that lands without moving first still
            // gives its target an enter before the pointer-down.
            HandleHover(d, over);
            // A press outside the selected object's hierarchy drops the selection.
            GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
            // Runs before OnPointerDown, so a handler that selects its own object there is not
            // undone. A press on a child of the selected object finds that object as its select
            // handler and leaves the selection alone.
            if (selectHandler != CurrentSelectedGameObject())
                SetSelectedGameObject(nullptr);
            GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
                over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
            if (!press)
                press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
            state.Down = true;
            // The window is measured from the previous press, not the first of the series: presses
            // on one object at 1.0, 1.2 and 1.4 seconds count 1, 2, 3, and another at 2.0 starts
            // again at 1. Comparing with LastPress is needed because PointerPress is cleared on
            // release.
            if (press && press == state.LastPress.Get() &&
                time - d.ClickTime < DOUBLE_CLICK_SECONDS)
                ++d.ClickCount;
            else
                d.ClickCount = 1;
            d.ClickTime = time;
            d.PointerPress = press;
            state.LastPress = RefOf(press);
            d.RawPointerPress = over;
            d.PointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
            // Sent after UseDragThreshold was set back to true above, so a handler that clears it
            // does so for this press only.
            if (d.PointerDrag)
                ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                    d.PointerDrag,
                    [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
            break;
        }
        case input::PointerPhase::Drag: {
            HandleHover(d, over);
            if (d.PointerDrag && !d.Dragging) {
                core::Vector2 moved = e.Position - d.PressPosition;
                float t = float(_dragThreshold);
                // Squared lengths avoid a root. With the default threshold of 10, a move of (6, 8)
                // gives 36 + 64 = 100 and starts the drag; (6, 7) gives 85 and does not.
                if (!d.UseDragThreshold || moved.SqrMagnitude() >= t * t) {
                    ExecuteEvents::Execute<IBeginDragHandler>(
                        d.PointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                    d.Dragging = true;
                }
            }
            if (d.Dragging && d.PointerDrag) {
                // A drag that belongs to another object than the press releases the press.
                if (d.PointerPress && d.PointerPress != d.PointerDrag) {
                    // For example, a button inside a draggable list gets its pointer-up as soon as
                    // the list starts to drag, and no click later. When one object is both press
                    // and drag target, it stays pressed and can still be clicked on release.
                    ExecuteEvents::Execute<IPointerUpHandler>(
                        d.PointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.EligibleForClick = false;
                    d.PointerPress = nullptr;
                    d.RawPointerPress = nullptr;
                }
                ExecuteEvents::Execute<IDragHandler>(d.PointerDrag,
                                                     [&](IDragHandler& h) { h.OnDrag(d); });
            }
            break;
        }
        case input::PointerPhase::Up: {
            if (d.PointerPress)
                ExecuteEvents::Execute<IPointerUpHandler>(
                    d.PointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
            // The click handler is looked up again from the object under the release, so letting
            // go over a child of the pressed object still clicks, while letting go elsewhere does
            // not. Pointer-up has already been delivered by then, and end-drag follows the click.
            if (d.PointerPress && d.EligibleForClick && clickHandler == d.PointerPress)
                ExecuteEvents::Execute<IPointerClickHandler>(
                    d.PointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            if (d.PointerDrag && d.Dragging)
                ExecuteEvents::Execute<IEndDragHandler>(
                    d.PointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            // Cleared only after the handlers above have used them. ClickCount and ClickTime are
            // left for the next press to compare with.
            d.EligibleForClick = false;
            d.PointerPress = nullptr;
            d.RawPointerPress = nullptr;
            d.PointerDrag = nullptr;
            d.Dragging = false;
            state.Down = false;
            HandleHover(d, nullptr);
            break;
        }
    }
    state.Store();
}

void EventSystem::HandleNavigation(const input::NavigationEvent& e) {
    GameObject* selected = CurrentSelectedGameObject();
    switch (e.Kind) {
        case input::NavigationKind::Move: {
            // The first Move with nothing selected only picks the starting object and is not
            // passed on, so it does not also step away from it.
            if (!selected) {
                if (GameObject* first = FirstSelected())
                    SetSelectedGameObject(first);
                return;
            }
            AxisEventData data(this);
            data.MoveVector = e.Direction;
            // The longer axis decides, and y wins a tie: (0.5, 0.5) is Up, (-0.8, 0.3) is Left. A
            // zero vector leaves MoveDir at None, and OnMove is still called.
            if (std::abs(e.Direction.x) > std::abs(e.Direction.y))
                data.MoveDir = e.Direction.x > 0 ? MoveDirection::Right : MoveDirection::Left;
            else if (e.Direction.y != 0.0f)
                data.MoveDir = e.Direction.y > 0 ? MoveDirection::Up : MoveDirection::Down;
            ExecuteEvents::Execute<IMoveHandler>(selected,
                                                 [&](IMoveHandler& h) { h.OnMove(data); });
            break;
        }
        case input::NavigationKind::Submit: {
            BaseEventData data(this);
            // Nothing selected needs no check here or in Cancel: Execute returns false for a null
            // or inactive object.
            ExecuteEvents::Execute<ISubmitHandler>(selected,
                                                   [&](ISubmitHandler& h) { h.OnSubmit(data); });
            break;
        }
        case input::NavigationKind::Cancel: {
            BaseEventData data(this);
            ExecuteEvents::Execute<ICancelHandler>(selected,
                                                   [&](ICancelHandler& h) { h.OnCancel(data); });
            break;
        }
        case input::NavigationKind::Menu:
            break;  // the pad's menu button means something to the screens, not to controls
    }
}

}  // namespace engine::ui::events
