/*
 * Rebuilds the rope line and the arrow's heading from current positions on each pass, keeping no
 * geometry of its own between passes. Run resolves one player view first, then walks the linked
 * balls; for each it reads the joints, the line and the arrow from the BallView. The line ends at
 * the player stored in the ball by SetPlayerView, while the arrow is measured from the player
 * found by the filter.
 */
#include "game/ecs/systems/RopeViewSystem.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Mathf.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/PlayerView.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

using engine::core::Vector3;

RopeViewSystem::RopeViewSystem(std::shared_ptr<engine::ecs::World> world)
    : _world(std::move(world)),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _ball(_world->GetFilter<engine::ecs::Inc<core::BallComponent, core::LinkComponent>>()),
      _player(_world->GetFilter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent>>()) {}

void RopeViewSystem::Run() {
    // Entry 0 is read without a count check, so the game stage entity must exist before the first
    // pass.
    if (_gameStage.Get<core::GameStageComponent>(0).Value == core::EGameStage::Pause)
        return;
    // Checked before the balls, so a missing player throws even when there is no ball to draw. It
    // also keeps the index Count() - 1 below from becoming -1.
    if (_player.Count() == 0)
        throw std::logic_error(ErrorPrefix<RopeViewSystem>() + "There is no player");
    auto* player = _player.Get<core::LinkComponent>(_player.Count() - 1).Get<views::PlayerView>();
    if (!player)
        throw std::logic_error(ErrorPrefix<RopeViewSystem>() + "The player has no view");
    _playerView = player->SelfRef<views::PlayerView>();

    for (std::int32_t i : _ball.Walk()) {
        auto* ball = _ball.Get<core::LinkComponent>(i).Get<views::BallView>();
        if (!ball)
            throw std::logic_error(ErrorPrefix<RopeViewSystem>() + "The ball has no view");
        _ballView = ball->SelfRef<views::BallView>();
        engine::render::LineRenderer* line = ball->GetLineRenderer();
        const auto& joints = ball->GetRopeJoints();
        const int n = static_cast<int>(joints.size());
        // One point per joint plus one for the shackle: 10 joints need 11 points, with the joints
        // at 0 to 9 and the shackle at 10.
        if (line->PositionCount() != n + 1)
            line->SetPositionCount(n + 1);
        for (int j = 0; j < n; ++j)
            line->SetPosition(j, joints[static_cast<std::size_t>(j)]->Position());
        views::PlayerView* tied = ball->GetPlayerView();
        if (!tied)
            throw std::logic_error(ErrorPrefix<RopeViewSystem>() +
                                   "The ball is not tied to a player yet");
        line->SetPosition(n, tied->GetShackle()->Position());

        Vector3 b = ball->GetTransform().Position();
        Vector3 p = player->GetTransform().Position();
        engine::scene::Transform* arrow = ball->GetArrow();
        Vector3 angles = arrow->LocalEulerAngles();
        // The angle is taken in the ground plane, ignoring height, and negated. A ball 3 units
        // along +x from the player gives 0 degrees; one 3 units along +z gives atan2(3, 0) = 90,
        // so a yaw of -90.
        float yaw = -std::atan2(b.z - p.z, b.x - p.x) * 180.0f / engine::core::Mathf::PI;
        arrow->SetLocalEulerAngles({angles.x, yaw, angles.z});
    }
}

}  // namespace game::ecs::systems
