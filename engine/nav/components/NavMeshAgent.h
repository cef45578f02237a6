#pragma once
// NavMeshAgent: walks its object over its scene's navigation mesh.
//
// Data plus API. While the NavigationSystem runs it (from the first sync after its scene's
// mesh exists and the agent is enabled), SetDestination places the point on the mesh and
// returns false, changing nothing, when it cannot; otherwise the agent walks there, avoiding
// other agents, stops within StoppingDistance, and keeps its destination until given another
// (it walks on after being pushed away or when the destination moves off). Before the agent
// is on a mesh SetDestination returns false. The agent moves its transform's position and
// turns it about +Y toward its motion at up to AngularSpeed. Moving the transform from code
// by more than a few decimetres warps the agent there.
#include "engine/nav/mesh/NavCrowd.h"
#include "engine/scene/GameObject.h"

namespace engine::nav::components {

class NavigationSystem;

class NavMeshAgent : public scene::Component {
public:
    bool SetDestination(core::Vector3 point);
    /// The destination as placed on the mesh; the transform's position without one.
    core::Vector3 Destination() const;
    bool HasDestination() const;
    /// Forgets the destination; the agent slows to a stop.
    void ResetPath();
    /// Straight-line distance to the destination; 0 without one.
    float RemainingDistance() const;
    core::Vector3 Velocity() const;
    /// True while the agent is on a mesh (run by a NavigationSystem).
    bool IsOnNavMesh() const { return _crowd != nullptr; }
    /// Moves the agent to the mesh point nearest `position`; false when it cannot.
    bool Warp(core::Vector3 position);
    /// While frozen the agent stands exactly where it is and keeps its velocity, destination
    /// and path; thawed, it goes on from them. Kept while the agent is off a mesh and applied
    /// when it gets on one.
    void SetFrozen(bool frozen);
    bool IsFrozen() const { return _frozen; }

    /// Metres, >= 0.
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance);
    /// m/s, >= 0.
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    /// m/s^2, >= 0.
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration);
    /// Degrees per second, >= 0.
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float angularSpeed);
    /// Metres, > 0.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);

    static void Describe(assets::TypeBuilder<NavMeshAgent>& type) {
        type.Field("_speed", &NavMeshAgent::_speed)
            .Field("_angularSpeed", &NavMeshAgent::_angularSpeed)
            .Field("_acceleration", &NavMeshAgent::_acceleration)
            .Field("_stoppingDistance", &NavMeshAgent::_stoppingDistance)
            .Field("_radius", &NavMeshAgent::_radius)
            .Field("_height", &NavMeshAgent::_height);
    }

private:
    friend class NavigationSystem;
    mesh::AgentParams Params() const;
    void PushParams();

    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    bool _frozen = false;

    // Run-time state, not copied.
    mesh::NavCrowd* _crowd = nullptr;
    mesh::AgentHandle _agent;
};

}  // namespace engine::nav::components
