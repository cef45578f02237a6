#pragma once
// TouchpadViewController: makes one entity per pad event, carrying one pointer component with
// the event's screen position (PointerDown / PointerUp: 2D; PointerDrag: x, y, 0). Presses
// and releases count only once the pad is active; drags are always recorded (the movement
// system reads them only while a press is under way). Pointers are not told apart.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/ecs/World.h"
#include "game/input/IUiInitializable.h"
#include "game/input/TouchpadView.h"
#include "ui/framework/UiController.h"

namespace game::input {

class ITouchpadViewController {
public:
    virtual ~ITouchpadViewController() = default;
    virtual void SetActive(bool value) = 0;
};

class TouchpadViewController : public ui::framework::UiController<TouchpadView>,
                               public ITouchpadViewController,
                               public IUiInitializable {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<ITouchpadViewController, IUiInitializable>;

    explicit TouchpadViewController(std::shared_ptr<engine::ecs::World> world);

    void SetActive(bool value) override { _active = value; }
    bool IsPadActive() const { return _active; }
    /// Stores the three callbacks in the view; throws std::logic_error without a view.
    void Initialize() override;

    void OnPointerDownAction(const PointerEventData& eventData);
    void OnPointerUpAction(const PointerEventData& eventData);
    void OnDragAction(const PointerEventData& eventData);

    /// The three events at a screen position (pixels, bottom-left origin), for the devices
    /// that steer through the pad without touching it (keys, game pads). Same rules as above.
    void PressAt(engine::core::Vector2 screen);
    void ReleaseAt(engine::core::Vector2 screen);
    void DragTo(engine::core::Vector2 screen);

    ui::framework::UiElements GetUiElements() const override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    bool _active = false;
};

}  // namespace game::input
