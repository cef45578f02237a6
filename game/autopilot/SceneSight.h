#pragma once
// SceneSight: reads a Sight from the loaded scenes, the way the screen shows them: the
// positions of the player, the ball, the enemies still drawn, the crates (and whether their
// crate model still shows), the aid kits still lying, the goal point, the camera's bearing,
// the health bar's value, the button of a result or menu screen where it is drawn, and the
// level's navigation mesh. It reads views and drawn UI only, never the game's entity world.
#include "engine/core/Vector2.h"
#include "game/autopilot/Sight.h"

namespace engine::scene {
class SceneManager;
}
namespace engine::nav::components {
class NavigationSystem;
}

namespace game::autopilot {

/// `screen` is the screen size in pixels. A level is in sight while its heads-up bar is shown
/// and no black screen covers it.
Sight ReadSight(const engine::scene::SceneManager& scenes,
                const engine::nav::components::NavigationSystem& navigation,
                engine::core::Vector2 screen);

}  // namespace game::autopilot
