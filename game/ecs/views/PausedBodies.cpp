/*
 * Freezes a set of bodies and later restores them, with one flag pairing each Hold with the next
 * Release.
 */
#include "game/ecs/views/PausedBodies.h"

namespace game::ecs::views {

void PausedBodies::Hold(const std::vector<engine::physics::components::Rigidbody*>& bodies) {
    if (_holding)
        return;  // a second pause must not note the held (zero) velocities
    _holding = true;
    _held.clear();
    for (auto* body : bodies) {
        // PlayerView passes its reference's raw pointer, which may be null.
        if (!body)
            continue;
        Held h;
        h.Body = body->SelfRef<engine::physics::components::Rigidbody>();
        h.WasKinematic = body->IsKinematic();
        // Velocities are read before the switch to kinematic. A body that was already kinematic is
        // listed but left as it is, and Release skips it too.
        if (!h.WasKinematic) {
            h.Velocity = body->Velocity();
            h.AngularVelocity = body->AngularVelocity();
            body->SetIsKinematic(true);
        }
        _held.push_back(h);
    }
}

void PausedBodies::Release() {
    if (!_holding)
        return;
    _holding = false;
    for (const Held& h : _held) {
        auto* body = h.Body.Get();
        if (!body || h.WasKinematic)
            continue;
        // The body turns dynamic again before its velocities are written back, the reverse of the
        // order in Hold.
        body->SetIsKinematic(false);
        body->SetVelocity(h.Velocity);
        body->SetAngularVelocity(h.AngularVelocity);
    }
    _held.clear();
}

}  // namespace game::ecs::views
