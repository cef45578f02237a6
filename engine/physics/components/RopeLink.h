#pragma once
// RopeLink: one segment of a rope between the Rigidbody on its own object and a connected
// body. The anchors may come closer (the rope slackens) but never end a step farther apart
// than Length; the two bodies do not collide with each other. A chain of small bodies joined
// by links makes a rope that stays unstretched at the fixed step however hard it is swung.
#include "engine/physics/components/Rigidbody.h"

namespace engine::physics::components {

class RopeLink : public scene::Component {
public:
    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body) {
        _connectedBody = body ? body->SelfRef<Rigidbody>() : core::Ref<Rigidbody>();
    }
    /// In this object's local space and the connected body's, scaled with them.
    core::Vector3 Anchor() const { return _anchor; }
    void SetAnchor(core::Vector3 anchor) { _anchor = anchor; }
    core::Vector3 ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(core::Vector3 anchor) { _connectedAnchor = anchor; }
    /// Metres; a negative length means "the anchors' distance when the link is made".
    float Length() const { return _length; }
    void SetLength(float length) { _length = length; }

    static void Describe(assets::TypeBuilder<RopeLink>& type) {
        type.Field("_connectedBody", &RopeLink::_connectedBody)
            .Field("_anchor", &RopeLink::_anchor)
            .Field("_connectedAnchor", &RopeLink::_connectedAnchor)
            .Field("_length", &RopeLink::_length);
    }

private:
    core::Ref<Rigidbody> _connectedBody;
    core::Vector3 _anchor;
    core::Vector3 _connectedAnchor;
    float _length = -1.0f;
};

}  // namespace engine::physics::components
