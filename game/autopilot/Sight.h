#pragma once
// Sight: what a player of the game sees in one frame, as plain values. The autopilot decides
// from this alone: it never reads the game's components, timers or enemy minds.
//
// Positions are world metres (+Y up); screen points are pixels from the bottom-left corner.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine::nav::mesh {
class NavMesh;
}

namespace game::autopilot {

using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;

/// A crate as drawn: its box (centre, half size, turn) and whether it still stands.
struct SeenBlock {
    Vector3 Center;
    Vector3 HalfExtents;
    Quaternion Rotation = Quaternion::Identity();
    bool Standing = true;
};

struct SeenLevel {
    /// The scene's name ("Level_3").
    std::string Scene;
    Vector3 Player;
    Vector3 Ball;
    /// The centre of the goal disc.
    Vector3 Goal;
    /// Enemies whose model is still shown (killed ones vanish), asleep or not.
    std::vector<Vector3> Enemies;
    std::vector<SeenBlock> Blocks;
    /// Aid kits still lying on the floor.
    std::vector<Vector3> Kits;
    /// Hit points as the heads-up bar shows them, and the bar's full value.
    int Hp = 0;
    int MaxHp = 0;
    /// The camera's yaw in degrees (0 looks along +Z): screen up is this bearing on the floor.
    float CameraYaw = 0.0f;
    /// The heads-up pause button, as the centre of its drawn rectangle, when it is shown.
    std::optional<Vector2> PauseButton;
    /// The level's walkable surface (the route a player would take); may be null.
    const engine::nav::mesh::NavMesh* Mesh = nullptr;
};

struct Sight {
    Vector2 ScreenSize;
    /// Set while a level is being played: the heads-up bar and the touch pad are up.
    std::optional<SeenLevel> Level;
    /// The button of the screen shown over everything (level complete, game over, the pause
    /// menu's restart, the main menu), as the centre of its drawn rectangle; unset when no
    /// such screen is up.
    std::optional<Vector2> Button;
    /// Which screen that button belongs to ("LevelComplete", "GameOver", "InGameMenu",
    /// "MainMenu").
    std::string ButtonScreen;
};

}  // namespace game::autopilot
