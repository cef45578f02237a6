#pragma once
// EventSystem: turns one frame's pointer and navigation events into UI events.
//
// Per pointer event (in order): raycast every enabled GraphicRaycaster (root and nested
// canvases that carry one), rank the hits as the canvases draw them (the one drawn last, on
// top, first) and take the first as the pointer's current hit; then
//   Down: exit/enter hover, deselect when the press lands outside the selected object's
//         hierarchy, pointer-down to the nearest handler up the hierarchy (its object becomes
//         the press; a click handler counts when there is no down handler), the potential-drag
//         event to the nearest drag handler;
//   Drag: hover changes; once the pointer has moved DragThreshold pixels from the press (or
//         at once when the handler turned the threshold off) begin-drag, then drag on every
//         event; a drag that starts elsewhere than the press cancels the click;
//   Up:   pointer-up to the press, click when the release is over the pressed object's click
//         handler and the press was not cancelled, end-drag, then the hover exits (a lifted
//         finger is over nothing).
// Navigation: Move goes to the selected object (or selects FirstSelected when there is none),
// Submit and Cancel go to the selected object.
//
// The app calls Process once per frame in the UI pass, after physics and before update. One
// event system is current at a time (the most recently enabled): selectables ask it to change
// the selection. Main-thread only.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/NavigationEvent.h"
#include "engine/input/PointerEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/events/EventData.h"

namespace engine::scene {
class SceneManager;
}

namespace engine::ui::events {

class EventSystem : public scene::Component {
public:
    ~EventSystem() override;

    /// The event system selectables talk to, or nullptr.
    static EventSystem* Current();

    /// Pixels a pointer must move from its press before a drag begins.
    int PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(int pixels) { _dragThreshold = pixels; }
    scene::GameObject* FirstSelected() const { return _firstSelected.Get(); }
    void SetFirstSelected(scene::GameObject* o) { _firstSelected = o ? o->SelfRef() : nullptr; }

    /// The currently selected object, or nullptr (also once it has been destroyed).
    scene::GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    /// Deselects the old object, then selects the new one (nullptr clears). Calls made while a
    /// selection change is under way are ignored, so handlers cannot recurse.
    void SetSelectedGameObject(scene::GameObject* object);
    bool AlreadySelecting() const { return _selecting; }

    /// One frame: lays out the root canvases for `screenSize`, then handles the events.
    void Process(const scene::SceneManager& scenes, core::Vector2 screenSize,
                 const std::vector<input::PointerEvent>& pointers,
                 const std::vector<input::NavigationEvent>& navigation, float unscaledTime = 0.0f);
    /// The same with the drawing order of the laid-out root canvases already built for this
    /// frame; the raycasters are those its graphics name.
    void Process(const canvas::DrawOrder& order, const std::vector<input::PointerEvent>& pointers,
                 const std::vector<input::NavigationEvent>& navigation, float unscaledTime);
    /// The same with an explicit list of raycasters (tests, tools), canvases already laid out.
    void Process(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                 const std::vector<input::PointerEvent>& pointers,
                 const std::vector<input::NavigationEvent>& navigation, float time = 0.0f);

    /// All hits under a screen point from these raycasters, ranked as the canvases draw: the
    /// graphic drawn last (on top) first, across canvases.
    static void RaycastAll(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                           core::Vector2 screenPoint, std::vector<canvas::RaycastResult>& out);
    /// The same with the drawing order already built for the raycasters' canvases.
    static void RaycastAll(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                           core::Vector2 screenPoint, const canvas::DrawOrder& order,
                           std::vector<canvas::RaycastResult>& out);
    /// The root canvases of these raycasters, in the order they first appear.
    static std::vector<canvas::Canvas*> RootsOf(
        const std::vector<canvas::GraphicRaycaster*>& raycasters);

    /// The state of a pointer that is down (nullptr when it is not).
    const PointerEventData* GetPointer(int pointerId) const;

    static void Describe(assets::TypeBuilder<EventSystem>& type) {
        type.Field("_dragThreshold", &EventSystem::_dragThreshold)
            .Field("_firstSelected", &EventSystem::_firstSelected);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState {
        std::unique_ptr<PointerEventData> Data;
        core::Ref<scene::GameObject> Enter, Press, RawPress, Drag;
        // The press handler of the previous press, for counting quick clicks.
        core::Ref<scene::GameObject> LastPress;
        bool Down = false;
        void Sync();
        void Store();
    };
    void HandlePointer(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                       const canvas::DrawOrder& order, const input::PointerEvent& e, float time);
    void HandleAll(const std::vector<canvas::GraphicRaycaster*>& raycasters,
                   const canvas::DrawOrder& order, const std::vector<input::PointerEvent>& pointers,
                   const std::vector<input::NavigationEvent>& navigation, float time);
    void HandleHover(PointerEventData& data, scene::GameObject* newEnter);
    void HandleNavigation(const input::NavigationEvent& e);
    PointerState& StateFor(int pointerId);

    int _dragThreshold = 10;
    core::Ref<scene::GameObject> _firstSelected;
    core::Ref<scene::GameObject> _selected;
    bool _selecting = false;
    std::map<int, PointerState> _pointers;
    std::vector<canvas::RaycastResult> _hits;
    canvas::DrawOrder _drawOrder;
    std::vector<canvas::GraphicRaycaster*> _raycasters;
    float _time = 0.0f;
};

}  // namespace engine::ui::events
