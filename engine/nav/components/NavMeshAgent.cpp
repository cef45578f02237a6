/*
 * Holds an agent's settings and forwards its commands to the crowd that moves it. The _crowd
 * pointer decides each call: while it is null, settings are only stored, commands do nothing or
 * return false, and queries give a neutral answer. The _agent handle is passed on only when _crowd
 * is set.
 */
#include "engine/nav/components/NavMeshAgent.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::nav::components {

namespace {
void Check(float v, bool positive, const char* name) {
    // The finite test comes first because NaN would pass the comparisons. Zero is refused only
    // where `positive` is set, so speed 0 is valid and radius 0 is not.
    if (!std::isfinite(v) || v < 0 || (positive && v == 0))
        throw std::invalid_argument(ErrorPrefix<NavMeshAgent>() + name +
                                    (positive ? " must be positive" : " must not be negative"));
}
}  // namespace

mesh::AgentParams NavMeshAgent::Params() const {
    mesh::AgentParams p;
    p.Radius = _radius;
    p.Height = _height;
    p.Speed = _speed;
    p.Acceleration = _acceleration;
    p.AngularSpeed = _angularSpeed;
    p.StoppingDistance = _stoppingDistance;
    return p;
}

// Sends all six values even when one changed.
void NavMeshAgent::PushParams() {
    if (_crowd)
        _crowd->SetParams(_agent, Params());
}

bool NavMeshAgent::SetDestination(core::Vector3 point) {
    return _crowd && _crowd->SetDestination(_agent, point);
}

core::Vector3 NavMeshAgent::Destination() const {
    if (_crowd && _crowd->HasDestination(_agent))
        return _crowd->GetDestination(_agent);
    return GetTransform().Position();
}

bool NavMeshAgent::HasDestination() const {
    return _crowd && _crowd->HasDestination(_agent);
}

void NavMeshAgent::ResetPath() {
    if (_crowd)
        _crowd->ResetDestination(_agent);
}

float NavMeshAgent::RemainingDistance() const {
    // Zero also means no crowd, so check HasDestination before reading it as arrival.
    return _crowd ? _crowd->RemainingDistance(_agent) : 0.0f;
}

core::Vector3 NavMeshAgent::Velocity() const {
    return _crowd ? _crowd->GetVelocity(_agent) : core::Vector3::Zero();
}

bool NavMeshAgent::Warp(core::Vector3 position) {
    if (!_crowd || !_crowd->Warp(_agent, position))
        return false;
    // Reads the position back from the crowd, which may differ from the requested point. After a
    // failed warp the transform stays as it was.
    GetTransform().SetPosition(_crowd->GetPosition(_agent));
    return true;
}

void NavMeshAgent::SetFrozen(bool frozen) {
    // Stored even without a crowd, so IsFrozen answers correctly off the mesh.
    _frozen = frozen;
    if (_crowd)
        _crowd->SetFrozen(_agent, frozen);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    // Here and in the setters below, the check throws before the assignment, so a bad value
    // changes neither the field nor the crowd.
    Check(distance, false, "stopping distance");
    _stoppingDistance = distance;
    PushParams();
}
void NavMeshAgent::SetSpeed(float speed) {
    Check(speed, false, "speed");
    _speed = speed;
    PushParams();
}
void NavMeshAgent::SetAcceleration(float acceleration) {
    Check(acceleration, false, "acceleration");
    _acceleration = acceleration;
    PushParams();
}
void NavMeshAgent::SetAngularSpeed(float angularSpeed) {
    Check(angularSpeed, false, "angular speed");
    _angularSpeed = angularSpeed;
    PushParams();
}
void NavMeshAgent::SetRadius(float radius) {
    Check(radius, true, "radius");
    _radius = radius;
    PushParams();
}
void NavMeshAgent::SetHeight(float height) {
    Check(height, true, "height");
    _height = height;
    PushParams();
}

}  // namespace engine::nav::components
