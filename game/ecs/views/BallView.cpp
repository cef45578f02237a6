/*
 * Names the ball's fields for asset loading, keeps the tie to the player's view and gathers the
 * bodies to hold during a pause.
 */
#include "game/ecs/views/BallView.h"

#include "game/ecs/views/PlayerView.h"

namespace game::ecs::views {

void BallView::Describe(engine::assets::TypeBuilder<BallView>& type) {
    type.Base<LinkableView>()
        .Field("_rigidbody", &BallView::_rigidbody)
        .Field("_springJoint", &BallView::_springJoint)
        .Field("_ropeEnd", &BallView::_ropeEnd)
        .Field("_ropeJoints", &BallView::_ropeJoints)
        .Field("_lineRenderer", &BallView::_lineRenderer)
        .Field("_arrow", &BallView::_arrow)
        .Field("_rigidbodyPushForceMultiplier", &BallView::_rigidbodyPushForceMultiplier)
        .Field("_interactionDistance", &BallView::_interactionDistance);
}

void BallView::SetPlayerView(PlayerView* view) {
    // Passing nullptr clears the tie, after which RopeViewSystem throws for this ball when it next
    // draws.
    _player = view ? view->SelfRef<PlayerView>() : engine::core::Ref<PlayerView>();
}

void BallView::Pause() {
    std::vector<engine::physics::components::Rigidbody*> bodies{_rigidbody.Get()};
    // Each rope link has a body of its own, so holding only the ball would leave the rope free to
    // move. Empty joint entries are skipped.
    for (const auto& joint : _ropeJoints)
        if (auto* link = joint.Get())
            bodies.push_back(
                link->GetGameObject().GetComponent<engine::physics::components::Rigidbody>());
    _paused.Hold(bodies);
}

}  // namespace game::ecs::views
