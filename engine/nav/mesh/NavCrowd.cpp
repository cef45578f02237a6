#include "engine/nav/mesh/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/core/Mathf.h"
#include "engine/nav/mesh/NavMeshImpl.h"

using engine::core::ErrorPrefix;

namespace engine::nav::mesh {

using engine::core::Mathf;

namespace {

// A stopped agent walks again only when its destination is this much beyond its stopping
// distance, so an agent standing right at the edge does not start and stop every frame.
constexpr float RESUME_MARGIN = 0.1f;
// A new destination this close to the current one keeps the current path.
constexpr float SAME_TARGET = 0.05f;
// A destination that keeps moving (a chased player) is re-planned at most this often, unless
// it jumps farther than REPLAN_DISTANCE: every new plan restarts the path search, and planning
// each frame would keep an agent on short partial paths that can lead it into dead ends.
constexpr float REPLAN_INTERVAL = 0.25f;
constexpr float REPLAN_DISTANCE = 1.0f;
// Below this speed an agent keeps its facing.
constexpr float TURN_SPEED = 0.05f;
// Braking toward the stopping distance never slows an agent below this share of its speed,
// so that it does arrive.
constexpr float MIN_APPROACH_SPEED = 0.1f;

[[noreturn]] void Invalid(const std::string& what) {
    throw std::invalid_argument(ErrorPrefix<NavCrowd>() + what);
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Validate(const AgentParams& p, float maxRadius) {
    auto check = [](float v, bool positive, const char* name) {
        if (!std::isfinite(v) || v < 0 || (positive && v == 0))
            Invalid(std::string(name) + (positive ? " must be positive" : " must not be negative"));
    };
    check(p.Radius, true, "Radius");
    check(p.Height, true, "Height");
    check(p.Speed, false, "Speed");
    check(p.Acceleration, false, "Acceleration");
    check(p.AngularSpeed, false, "AngularSpeed");
    check(p.StoppingDistance, false, "StoppingDistance");
    if (p.Radius > maxRadius)
        Invalid("Radius is larger than the crowd's MaxAgentRadius");
}

dtCrowdAgentParams ToDetour(const AgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.Radius;
    d.height = p.Height;
    d.maxAcceleration = p.Acceleration;
    d.maxSpeed = p.Speed;
    d.collisionQueryRange = p.Radius * 12.0f;
    d.pathOptimizationRange = p.Radius * 30.0f;
    d.separationWeight = p.AvoidOthers ? 2.0f : 0.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.AvoidOthers)
        d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

}  // namespace

struct NavCrowd::Impl {
    struct Agent {
        int Index = -1;  // in the detour crowd
        AgentParams Params;
        bool HasTarget = false;
        bool Stopped = false;
        Vector3 Target;
        dtPolyRef TargetRef = 0;
        float Yaw = 0;
        float AppliedSpeed = -1;  // the speed limit the crowd has now
        Vector3 Requested;        // the destination the current plan leads to
        float RequestedAt = -1e9f;
        bool Replan = false;  // the destination moved since the current plan
        bool Frozen = false;
    };

    // The last destination placed on the mesh: a crowd chasing one target is sent to the same
    // point by every agent each frame, and the mesh does not change, so one search serves all.
    struct Placement {
        Vector3 Asked;
        Vector3 Placed;
        dtPolyRef Ref = 0;
        bool Valid = false;
    };

    const NavMesh& Mesh;
    NavMesh::Impl& MeshImpl;
    NavCrowdDef Def;
    dtCrowd* Crowd = nullptr;
    core::HandlePool<Agent, AgentHandle> Agents;
    float Clock = 0;  // seconds of Update
    Placement LastPlacement;

    Impl(const NavMesh& mesh, const NavCrowdDef& def)
        : Mesh(mesh), MeshImpl(mesh.Internals()), Def(def) {
        if (def.MaxAgents < 1)
            Invalid("MaxAgents must be at least 1");
        if (!std::isfinite(def.MaxAgentRadius) || def.MaxAgentRadius <= 0)
            Invalid("MaxAgentRadius must be positive");
        Crowd = dtAllocCrowd();
        if (!Crowd || !Crowd->init(def.MaxAgents, def.MaxAgentRadius, MeshImpl.Mesh)) {
            dtFreeCrowd(Crowd);
            throw std::runtime_error(ErrorPrefix<NavCrowd>() + "could not set up the crowd");
        }
        // A middle setting between quality and cost of the velocity sampling.
        dtObstacleAvoidanceParams avoid = *Crowd->getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 1;
        Crowd->setObstacleAvoidanceParams(0, &avoid);
    }
    ~Impl() { dtFreeCrowd(Crowd); }

    Agent& Get(AgentHandle h) {
        Agent* a = Agents.Find(h);
        if (!a)
            Invalid("invalid agent handle");
        return *a;
    }
    const Agent& Get(AgentHandle h) const { return const_cast<Impl*>(this)->Get(h); }

    // The destination's polygon and point on the mesh; 0 when it cannot be placed.
    dtPolyRef PlaceDestination(Vector3 point, Vector3* placed) {
        Placement& last = LastPlacement;
        if (!last.Valid || !(last.Asked == point)) {
            last.Asked = point;
            last.Ref = MeshImpl.Nearest(point, Mesh.DefaultPlacementExtents(), &last.Placed);
            last.Valid = true;
        }
        *placed = last.Placed;
        return last.Ref;
    }

    Vector3 Position(const Agent& a) const {
        const float* p = Crowd->getAgent(a.Index)->npos;
        return {p[0], p[1], p[2]};
    }

    void Request(Agent& a) {
        const float pos[3] = {a.Target.x, a.Target.y, a.Target.z};
        Crowd->requestMoveTarget(a.Index, a.TargetRef, pos);
        a.Stopped = false;
        a.Requested = a.Target;
        a.RequestedAt = Clock;
        a.Replan = false;
    }
    void Stop(Agent& a) {
        Crowd->resetMoveTarget(a.Index);
        a.Stopped = true;
        a.Replan = false;
    }

    // The crowd slows only for the very end of a path; an agent that should stop short of it
    // brakes here instead, so that at its acceleration it comes to rest at the stopping
    // distance rather than skidding past it.
    void Brake(Agent& a) {
        float limit = a.Params.Speed;
        if (a.HasTarget && !a.Stopped && a.Params.StoppingDistance > 0) {
            const dtCrowdAgent* ag = Crowd->getAgent(a.Index);
            if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
                float remaining = 0;
                const float* from = ag->npos;
                for (int c = 0; c < ag->ncorners; ++c) {
                    const float* to = &ag->cornerVerts[c * 3];
                    remaining += dtVdist(from, to);
                    from = to;
                }
                // The plan may lead to where the destination was a moment ago, or end short
                // of it (a partial path): what is left from its end counts too.
                remaining += Vector3::Distance({from[0], from[1], from[2]}, a.Target);
                float room = std::max(0.0f, remaining - a.Params.StoppingDistance);
                float braking = std::sqrt(2.0f * a.Params.Acceleration * room);
                limit = std::min(limit, std::max(braking, MIN_APPROACH_SPEED * a.Params.Speed));
            }
        }
        if (std::fabs(limit - a.AppliedSpeed) > 1e-3f) {
            dtCrowdAgentParams dp = ToDetour(a.Params);
            dp.maxSpeed = limit;
            Crowd->updateAgentParameters(a.Index, &dp);
            a.AppliedSpeed = limit;
        }
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, const NavCrowdDef& def)
    : _impl(std::make_unique<Impl>(mesh, def)) {}
NavCrowd::~NavCrowd() = default;

AgentHandle NavCrowd::AddAgent(Vector3 position, const AgentParams& params, float yawDegrees) {
    auto& I = *_impl;
    Validate(params, I.Def.MaxAgentRadius);
    if (!Finite(position) || !std::isfinite(yawDegrees))
        Invalid("AddAgent needs a finite position and yaw");
    Vector3 placed;
    if (!I.MeshImpl.Nearest(position, I.Mesh.DefaultPlacementExtents(), &placed))
        return {};
    const float pos[3] = {placed.x, placed.y, placed.z};
    dtCrowdAgentParams dp = ToDetour(params);
    int index = I.Crowd->addAgent(pos, &dp);
    if (index < 0)
        return {};
    AgentHandle handle = I.Agents.Emplace();
    auto& a = *I.Agents.Find(handle);
    a.Index = index;
    a.Params = params;
    a.HasTarget = false;
    a.Stopped = false;
    a.Replan = false;
    a.RequestedAt = -1e9f;
    a.Yaw = yawDegrees;
    a.AppliedSpeed = params.Speed;
    a.Frozen = false;
    return handle;
}

void NavCrowd::RemoveAgent(AgentHandle h) {
    if (!IsValid(h))
        return;
    auto& I = *_impl;
    I.Crowd->removeAgent(I.Get(h).Index);
    I.Agents.Erase(h);
}

bool NavCrowd::IsValid(AgentHandle h) const {
    return _impl->Agents.Contains(h);
}

std::size_t NavCrowd::AgentCount() const {
    return _impl->Agents.Count();
}

const AgentParams& NavCrowd::GetParams(AgentHandle h) const {
    return _impl->Get(h).Params;
}

void NavCrowd::SetParams(AgentHandle h, const AgentParams& params) {
    auto& I = *_impl;
    auto& a = I.Get(h);
    Validate(params, I.Def.MaxAgentRadius);
    a.Params = params;
    dtCrowdAgentParams dp = ToDetour(params);
    I.Crowd->updateAgentParameters(a.Index, &dp);
    a.AppliedSpeed = params.Speed;
}

bool NavCrowd::SetDestination(AgentHandle h, Vector3 point) {
    auto& I = *_impl;
    auto& a = I.Get(h);
    if (!Finite(point))
        return false;
    Vector3 placed;
    dtPolyRef ref = I.PlaceDestination(point, &placed);
    if (!ref)
        return false;
    bool sameTarget = a.HasTarget && Vector3::Distance(placed, a.Target) <= SAME_TARGET;
    a.HasTarget = true;
    a.Target = placed;
    a.TargetRef = ref;
    float distance = Vector3::Distance(I.Position(a), placed);
    if (distance <= a.Params.StoppingDistance) {
        if (!a.Stopped)
            I.Stop(a);
    } else if (a.Stopped) {
        if (!sameTarget || distance > a.Params.StoppingDistance + RESUME_MARGIN)
            I.Request(a);
    } else if (Vector3::Distance(placed, a.Requested) > SAME_TARGET) {
        if (I.Clock - a.RequestedAt >= REPLAN_INTERVAL ||
            Vector3::Distance(placed, a.Requested) > REPLAN_DISTANCE)
            I.Request(a);
        else
            a.Replan = true;  // Update plans again when the interval is over
    }
    return true;
}

void NavCrowd::ResetDestination(AgentHandle h) {
    auto& I = *_impl;
    auto& a = I.Get(h);
    I.Crowd->resetMoveTarget(a.Index);
    a.HasTarget = false;
    a.Stopped = false;
}

bool NavCrowd::HasDestination(AgentHandle h) const {
    return _impl->Get(h).HasTarget;
}
Vector3 NavCrowd::GetDestination(AgentHandle h) const {
    return _impl->Get(h).Target;
}
float NavCrowd::RemainingDistance(AgentHandle h) const {
    const auto& a = _impl->Get(h);
    return a.HasTarget ? Vector3::Distance(_impl->Position(a), a.Target) : 0.0f;
}
bool NavCrowd::IsStopped(AgentHandle h) const {
    return _impl->Get(h).Stopped;
}

Vector3 NavCrowd::GetPosition(AgentHandle h) const {
    return _impl->Position(_impl->Get(h));
}
Vector3 NavCrowd::GetVelocity(AgentHandle h) const {
    const float* v = _impl->Crowd->getAgent(_impl->Get(h).Index)->vel;
    return {v[0], v[1], v[2]};
}
float NavCrowd::GetYaw(AgentHandle h) const {
    return _impl->Get(h).Yaw;
}
Quaternion NavCrowd::GetRotation(AgentHandle h) const {
    return Quaternion::Euler(0, _impl->Get(h).Yaw, 0);
}
void NavCrowd::SetYaw(AgentHandle h, float yawDegrees) {
    if (!std::isfinite(yawDegrees))
        Invalid("SetYaw needs a finite angle");
    _impl->Get(h).Yaw = yawDegrees;
}

bool NavCrowd::Warp(AgentHandle h, Vector3 position) {
    auto& I = *_impl;
    auto& a = I.Get(h);
    if (!Finite(position))
        return false;
    Vector3 placed;
    if (!I.MeshImpl.Nearest(position, I.Mesh.DefaultPlacementExtents(), &placed))
        return false;
    // The crowd has no teleport: the agent is re-added at the new point.
    I.Crowd->removeAgent(a.Index);
    const float pos[3] = {placed.x, placed.y, placed.z};
    dtCrowdAgentParams dp = ToDetour(a.Params);
    a.Index = I.Crowd->addAgent(pos, &dp);
    a.AppliedSpeed = a.Params.Speed;
    if (a.Index < 0)
        throw std::runtime_error(ErrorPrefix<NavCrowd>() + "lost an agent while warping it");
    if (a.HasTarget) {
        if (Vector3::Distance(placed, a.Target) <= a.Params.StoppingDistance)
            I.Stop(a);
        else
            I.Request(a);
    }
    return true;
}

void NavCrowd::SetFrozen(AgentHandle h, bool frozen) {
    _impl->Get(h).Frozen = frozen;
}
bool NavCrowd::IsFrozen(AgentHandle h) const {
    return _impl->Get(h).Frozen;
}

void NavCrowd::Update(float dt) {
    if (!std::isfinite(dt) || dt <= 0)
        Invalid("Update needs a positive time step");
    auto& I = *_impl;
    I.Clock += dt;
    I.Agents.ForEach([&](AgentHandle, Impl::Agent& a) {
        if (a.Frozen)
            return;
        if (a.Replan && !a.Stopped && a.HasTarget && I.Clock - a.RequestedAt >= REPLAN_INTERVAL)
            I.Request(a);
        I.Brake(a);
    });
    // The crowd steps only its active agents; a frozen one is marked inactive for the step
    // alone, so its slot is never handed to an agent added meanwhile.
    auto markFrozen = [&](bool active) {
        I.Agents.ForEach([&](AgentHandle, Impl::Agent& a) {
            if (a.Frozen)
                I.Crowd->getEditableAgent(a.Index)->active = active;
        });
    };
    markFrozen(false);
    I.Crowd->update(dt, nullptr);
    markFrozen(true);
    I.Agents.ForEach([&](AgentHandle, Impl::Agent& a) {
        if (a.Frozen)
            return;
        if (a.HasTarget) {
            float distance = Vector3::Distance(I.Position(a), a.Target);
            if (!a.Stopped && distance <= a.Params.StoppingDistance)
                I.Stop(a);
            else if (a.Stopped && distance > a.Params.StoppingDistance + RESUME_MARGIN)
                I.Request(a);
        }
        const float* v = I.Crowd->getAgent(a.Index)->vel;
        if (v[0] * v[0] + v[2] * v[2] > TURN_SPEED * TURN_SPEED) {
            float wanted = std::atan2(v[0], v[2]) * Mathf::RAD2DEG;
            float delta = Mathf::DeltaAngle(a.Yaw, wanted);
            float step = a.Params.AngularSpeed * dt;
            a.Yaw = Mathf::Repeat(a.Yaw + Mathf::Clamp(delta, -step, step), 360.0f);
        }
    });
}

}  // namespace engine::nav::mesh
