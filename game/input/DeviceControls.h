#pragma once
// DeviceControls: the keyboard and the game pad in a running level.
//
// They steer through the touch pad, as a finger would: while a walking key is held or the left
// stick is pushed (or Space is held), a finger is pressed at ORIGIN_VIEWPORT of the screen and
// dragged to where the keys or the stick point; letting everything go lifts it. So the movement
// system, the joystick signal and the heads-up knob treat every device alike. A full push
// (one key, two neighbouring keys, the stick at its rim) drags exactly the player's movement
// limit on each axis it points along; a partial stick push drags a proportional part of that
// limit, stretched from the stick's circle to the limit's square so the diagonal reaches the
// corner. Space held keeps the finger down (back at the origin once the keys are let go) until
// Space comes up, so a leap can wait for the right moment; Space alone is a tap.
//
// Nothing is sent outside stage Play or while the pad is inactive: the finger's state is kept
// and caught up with the devices when play resumes (keys let go during the pause then leap).
//
// The menu buttons (Escape, the pad's B and Start, as Cancel and Menu navigation) go to the
// scene's MenuButtons (its own when none is bound), whose handlers the screens add (the heads-up
// window opens the pause menu, the pause menu continues, the question pop-up answers no).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/di/Deps.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/input/NavigationEvent.h"
#include "engine/rx/Disposable.h"
#include "game/input/MenuButtons.h"
#include "game/input/TouchpadViewController.h"

namespace game::input {

class DeviceControls {
public:
    using Inject = engine::di::Deps<engine::ecs::World, TouchpadViewController,
                                    engine::di::Optional<MenuButtons>>;
    /// Answers true when it took the request (Cancel or Menu); later handlers do not see it.
    using MenuHandler = MenuButtons::Handler;

    /// Where the finger goes down, in viewport units of the screen (0..1 from the bottom-left).
    static constexpr engine::core::Vector2 ORIGIN_VIEWPORT{0.5f, 0.25f};
    /// The reach when the level has no player (yet): the movement system's usual limit.
    static constexpr float DEFAULT_MOVEMENT_LIMIT = 0.045f;

    DeviceControls(std::shared_ptr<engine::ecs::World> world,
                   std::shared_ptr<TouchpadViewController> touchpad,
                   std::shared_ptr<MenuButtons> menuButtons = nullptr);

    /// One frame of the devices: `screen` is the screen in pixels. Call before the frame's
    /// pipeline pass (the UI-events stage), so the pass sees the finger's events.
    void Update(const engine::input::Input& input, engine::core::Vector2 screen);
    /// The same from the parts of the input it reads: the walk direction (length up to 1),
    /// whether the hold key is down, and the frame's navigation events.
    void Update(engine::core::Vector2 walk, bool hold,
                const std::vector<engine::input::NavigationEvent>& navigation,
                engine::core::Vector2 screen);

    /// Adds a handler of the menu buttons; disposing the handle removes it.
    engine::rx::Disposable AddMenuHandler(MenuHandler handler) {
        return _menuButtons->Add(std::move(handler));
    }

    /// Whether the devices hold the finger down on the pad.
    bool IsPressed() const { return _pressed; }
    /// The finger's offset from the origin, in viewport units, for a walk direction and limit.
    static engine::core::Vector2 Reach(engine::core::Vector2 walk, float movementLimit);

private:
    bool IsLive() const;
    float MovementLimit() const;

    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<TouchpadViewController> _touchpad;
    std::shared_ptr<MenuButtons> _menuButtons;
    bool _pressed = false;
    engine::core::Vector2 _at;  // where the finger is, screen pixels
};

}  // namespace game::input
