#pragma once
// BallView: the heavy ball on its rope. Set up in the "Ball" template: the ball's body, the
// spring joint that ties it to the player's body, the rope-end joint anchored at the player's
// shackle, the rope's link transforms in drawing order, the line that draws the rope, the
// direction arrow, and the launch scale. The player's view is given at level start.
#include <vector>

#include "engine/physics/components/Rigidbody.h"
#include "engine/physics/components/SpringJoint.h"
#include "engine/render/Renderers.h"
#include "game/ecs/core/IPause.h"
#include "game/ecs/views/LinkableView.h"
#include "game/ecs/views/PausedBodies.h"

namespace game::ecs::views {

class PlayerView;

class BallView : public LinkableView, public core::IPause {
public:
    engine::physics::components::Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    engine::physics::components::SpringJoint* GetSpringJoint() const { return _springJoint.Get(); }
    engine::physics::components::SpringJoint* GetRopeEnd() const { return _ropeEnd.Get(); }
    const std::vector<engine::core::Ref<engine::scene::Transform>>& GetRopeJoints() const {
        return _ropeJoints;
    }
    engine::render::LineRenderer* GetLineRenderer() const { return _lineRenderer.Get(); }
    engine::scene::Transform* GetArrow() const { return _arrow.Get(); }
    float& GetRigidbodyPushForceMultiplier() { return _rigidbodyPushForceMultiplier; }
    float& GetInteractionDistance() { return _interactionDistance; }
    /// nullptr until the level start (or once the player's view is gone).
    PlayerView* GetPlayerView() const { return _player.Get(); }
    void SetPlayerView(PlayerView* view);

    /// The ball and every rope link stand still while the level is paused, and swing on from
    /// where they were after.
    void Pause() override;
    void UnPause() override { _paused.Release(); }

    static void Describe(engine::assets::TypeBuilder<BallView>& type);

private:
    engine::core::Ref<engine::physics::components::Rigidbody> _rigidbody;
    engine::core::Ref<engine::physics::components::SpringJoint> _springJoint;
    engine::core::Ref<engine::physics::components::SpringJoint> _ropeEnd;
    std::vector<engine::core::Ref<engine::scene::Transform>> _ropeJoints;
    engine::core::Ref<engine::render::LineRenderer> _lineRenderer;
    engine::core::Ref<engine::scene::Transform> _arrow;
    float _rigidbodyPushForceMultiplier = 0.0f;
    float _interactionDistance = 2.5f;
    engine::core::Ref<PlayerView> _player;
    PausedBodies _paused;
};

}  // namespace game::ecs::views
