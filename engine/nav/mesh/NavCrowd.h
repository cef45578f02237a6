#pragma once
// NavCrowd: agents steering over one NavMesh, avoiding each other.
//
// Contract
// - The crowd refers to its mesh, which must outlive it. Main thread only.
// - Agents are addressed by generational handles; operations on a stale or null handle throw
//   std::invalid_argument, except IsValid and RemoveAgent (which ignore them).
// - SetDestination places the point on the mesh (NavMesh::DefaultPlacementExtents) and
//   returns false, changing nothing, when it cannot; otherwise the agent walks there and keeps
//   its destination until given another or reset, stopping once within StoppingDistance and
//   walking again when pushed or when the destination moves farther than that.
// - Update(dt) moves every agent: it accelerates toward its path at up to Acceleration, runs
//   at up to Speed, and turns its facing toward its motion at up to AngularSpeed.
// - A frozen agent (SetFrozen) is left out of Update: it keeps its position, velocity, facing,
//   destination and path, and goes on from them when thawed. While frozen the others do not
//   steer round it (a whole level is frozen at once, so nobody moves meanwhile).
#include <cstdint>
#include <memory>

#include "engine/core/HandlePool.h"
#include "engine/nav/mesh/NavMesh.h"

namespace engine::nav::mesh {

/// An agent of a NavCrowd; the null handle (generation 0) names none.
using AgentHandle = core::Handle<struct AgentTag>;

struct AgentParams {
    /// Metres, > 0; at most NavCrowdDef::MaxAgentRadius.
    float Radius = 0.5f;
    /// Metres, > 0.
    float Height = 2.0f;
    /// m/s, >= 0.
    float Speed = 3.5f;
    /// m/s^2, >= 0.
    float Acceleration = 8.0f;
    /// Degrees per second, >= 0.
    float AngularSpeed = 120.0f;
    /// Metres, >= 0: the agent stops this close to its destination.
    float StoppingDistance = 0.0f;
    /// When false the agent is pushed by no-one and steers around no-one.
    bool AvoidOthers = true;
};

struct NavCrowdDef {
    int MaxAgents = 1024;
    float MaxAgentRadius = 2.0f;
};

class NavCrowd {
public:
    explicit NavCrowd(const NavMesh& mesh, const NavCrowdDef& def = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    /// A new agent at the mesh point nearest `position`, facing `yawDegrees`. Returns the null
    /// handle when the position cannot be placed on the mesh or the crowd is full.
    AgentHandle AddAgent(Vector3 position, const AgentParams& params, float yawDegrees = 0.0f);
    void RemoveAgent(AgentHandle agent);
    bool IsValid(AgentHandle agent) const;
    std::size_t AgentCount() const;

    const AgentParams& GetParams(AgentHandle agent) const;
    void SetParams(AgentHandle agent, const AgentParams& params);

    bool SetDestination(AgentHandle agent, Vector3 point);
    /// Forgets the destination; the agent slows to a stop.
    void ResetDestination(AgentHandle agent);
    bool HasDestination(AgentHandle agent) const;
    /// The destination as placed on the mesh (meaningful while HasDestination).
    Vector3 GetDestination(AgentHandle agent) const;
    /// Straight-line distance to the placed destination; 0 without one.
    float RemainingDistance(AgentHandle agent) const;
    /// True while the agent is held within its stopping distance of its destination.
    bool IsStopped(AgentHandle agent) const;

    Vector3 GetPosition(AgentHandle agent) const;
    Vector3 GetVelocity(AgentHandle agent) const;
    /// Facing as a rotation about +Y (positive yaw turns +Z toward +X).
    float GetYaw(AgentHandle agent) const;
    Quaternion GetRotation(AgentHandle agent) const;
    void SetYaw(AgentHandle agent, float yawDegrees);
    /// Moves the agent to the mesh point nearest `position`, keeping its destination. False
    /// (agent unchanged) when the position cannot be placed.
    bool Warp(AgentHandle agent, Vector3 position);
    void SetFrozen(AgentHandle agent, bool frozen);
    bool IsFrozen(AgentHandle agent) const;

    void Update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::nav::mesh
