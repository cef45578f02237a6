#pragma once
// SpringJoint: ties the Rigidbody on its own object to a connected body (or a fixed world
// point when none is set). When the two anchors are farther apart than MaxDistance the
// spring pulls them together (and pushes when nearer than MinDistance), damped by Damper.
// Every setting may change at run time, the connected body included; the change takes
// effect at the next fixed step.
#include "engine/physics/components/Rigidbody.h"

namespace engine::physics::components {

class SpringJoint : public scene::Component {
public:
    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body) {
        _connectedBody = body ? body->SelfRef<Rigidbody>() : core::Ref<Rigidbody>();
    }
    /// In this object's local space (scaled with it).
    core::Vector3 Anchor() const { return _anchor; }
    void SetAnchor(core::Vector3 anchor) { _anchor = anchor; }
    /// In the connected body's local space, scaled with it (world space without a connected
    /// body).
    core::Vector3 ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(core::Vector3 anchor) { _connectedAnchor = anchor; }
    /// N/m and N*s/m, >= 0.
    float Spring() const { return _spring; }
    void SetSpring(float spring) { _spring = spring; }
    float Damper() const { return _damper; }
    void SetDamper(float damper) { _damper = damper; }
    /// Metres, 0 <= MinDistance <= MaxDistance.
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance) { _minDistance = distance; }
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance) { _maxDistance = distance; }

    static void Describe(assets::TypeBuilder<SpringJoint>& type) {
        type.Field("_connectedBody", &SpringJoint::_connectedBody)
            .Field("_anchor", &SpringJoint::_anchor)
            .Field("_connectedAnchor", &SpringJoint::_connectedAnchor)
            .Field("_spring", &SpringJoint::_spring)
            .Field("_damper", &SpringJoint::_damper)
            .Field("_minDistance", &SpringJoint::_minDistance)
            .Field("_maxDistance", &SpringJoint::_maxDistance);
    }

private:
    core::Ref<Rigidbody> _connectedBody;
    core::Vector3 _anchor;
    core::Vector3 _connectedAnchor;
    float _spring = 10.0f;
    float _damper = 0.2f;
    float _minDistance = 0.0f;
    float _maxDistance = 0.0f;
};

}  // namespace engine::physics::components
