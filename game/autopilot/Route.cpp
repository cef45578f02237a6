/*
 * Finds a walk to a goal across a navigation mesh, treating crates as doors that cost extra while
 * they stand. Prepare places a point on either side of each crate and measures the walks between
 * those points and the goal, keeping the table until the layout changes. Plan calls it first,
 * measures walks from the player within a budget, then runs Dijkstra over both sets and returns
 * the legs in walking order. A negative length means no walk throughout.
 */
#include "game/autopilot/Route.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/mesh/NavMesh.h"

namespace game::autopilot {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
// How close (across the floor) a path's last corner must come to the asked end to count as
// joining it.
constexpr float JOINED = 0.35f;

float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

float RoutePlanner::WalkLength(const engine::nav::mesh::NavMesh& mesh, Vector3 from, Vector3 to) {
    Vector3 end;
    if (!mesh.SamplePosition(to, mesh.DefaultPlacementExtents(), &end))
        return -1.0f;
    const std::vector<Vector3> path = mesh.FindPath(from, end);
    // A path may stop short of the asked point, so its last corner decides whether the two ends
    // are joined at all.
    if (path.empty() || Flat(path.back(), end) > JOINED)
        return -1.0f;
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i)
        length += Vector3::Distance(path[i - 1], path[i]);
    return length;
}

void RoutePlanner::Prepare(const engine::nav::mesh::NavMesh& mesh, Vector3 goal,
                           const std::vector<SeenBlock>& blocks) {
    std::vector<Vector3> layout;
    layout.reserve(blocks.size());
    for (const auto& b : blocks)
        layout.push_back(b.Center);
    // Standing is not compared: Plan reads it afresh, so breaking a crate keeps the costly table
    // of walks.
    if (_mesh == &mesh && _goal == goal && _layout == layout)
        return;
    _mesh = &mesh;
    _goal = goal;
    _layout = std::move(layout);
    // Emptying these makes Plan see a size mismatch and forget walks measured to the old nodes.
    _start.clear();
    _startSet.clear();
    _doors.clear();
    const Vector3 extents = mesh.DefaultPlacementExtents();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const SeenBlock& b = blocks[i];
        // The door's axis is the crate's thinner side across the floor.
        const Vector3 ax = b.Rotation * Vector3::Right();
        const Vector3 az = b.Rotation * Vector3::Forward();
        const bool thinX = b.HalfExtents.x < b.HalfExtents.z;
        Vector3 axis = thinX ? ax : az;
        axis.y = 0.0f;
        // An axis that points straight up leaves nothing once flattened. Skipped crates make door
        // and crate indices differ, which is why Door keeps Block.
        if (axis.SqrMagnitude() < 1e-6f)
            continue;
        axis = axis.Normalized();
        const float half = thinX ? b.HalfExtents.x : b.HalfExtents.z;
        const Vector3 floor{b.Center.x, b.Center.y - b.HalfExtents.y, b.Center.z};
        Door door;
        door.Block = int(i);
        bool placed = true;
        for (int s = 0; s < 2; ++s) {
            // With half sizes x 0.2 and z 1.0 the axis is the crate's own x, and each point lies
            // 0.2 plus SIDE_CLEARANCE from the centre.
            const Vector3 side = floor + axis * ((s == 0 ? -1.0f : 1.0f) * (half + SIDE_CLEARANCE));
            placed = placed && mesh.SamplePosition(side, extents, &door.Side[s]);
        }
        if (!placed)
            continue;
        door.Width = Flat(door.Side[0], door.Side[1]);
        _doors.push_back(door);
    }
    // Node 0 is the goal, and door k owns nodes 2k+1 and 2k+2. Plan's index arithmetic relies on
    // this order.
    _nodes.assign(1, goal);
    for (const auto& d : _doors) {
        _nodes.push_back(d.Side[0]);
        _nodes.push_back(d.Side[1]);
    }
    const std::size_t n = _nodes.size();
    _walk.assign(n * n, -1.0f);
    // One measurement serves both directions, so 5 nodes need 10 walks. The diagonal stays at -1.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            _walk[a * n + b] = _walk[b * n + a] = WalkLength(mesh, _nodes[a], _nodes[b]);
}

std::vector<Leg> RoutePlanner::Plan(const engine::nav::mesh::NavMesh& mesh, Vector3 from,
                                    Vector3 goal, const std::vector<SeenBlock>& blocks,
                                    std::size_t budget) {
    Prepare(mesh, goal, blocks);
    const std::size_t n = _nodes.size();
    if (_start.size() != n) {
        _start.assign(n, -1.0f);
        _startSet.assign(n, false);
        _nextStart = 0;
    }
    _measured = 0;
    // Walks from the player: the one leg that changes while the level is played. Those never
    // measured come first, then the oldest, as many as the budget allows.
    std::vector<bool> now(n, false);
    auto measure = [&](std::size_t i) {
        _start[i] = WalkLength(mesh, from, _nodes[i]);
        _startSet[i] = now[i] = true;
        ++_measured;
    };
    for (std::size_t i = 0; i < n && _measured < budget; ++i)
        if (!_startSet[i])
            measure(i);
    // _nextStart carries over between calls. With 5 nodes and a budget of 2, successive calls
    // measure 0 and 1, 2 and 3, 4 and 0, then 1 and 2; the rest keep their earlier lengths.
    for (std::size_t k = 0; k < n && _measured < budget; ++k) {
        const std::size_t i = _nextStart;
        _nextStart = (_nextStart + 1) % n;
        if (!now[i])
            measure(i);
    }
    const std::vector<float>& start = _start;

    // Dijkstra over the nodes; the start is a node of its own outside _nodes.
    std::vector<float> cost(n, INF);
    std::vector<int> previous(n, -1);     // -1: from the start
    std::vector<bool> crossed(n, false);  // reached by passing a door
    std::vector<bool> done(n, false);
    for (std::size_t i = 0; i < n; ++i)
        if (start[i] >= 0.0f)
            cost[i] = start[i];
    for (;;) {
        int u = -1;
        for (std::size_t i = 0; i < n; ++i)
            if (!done[i] && cost[i] < INF && (u < 0 || cost[i] < cost[std::size_t(u)]))
                u = int(i);
        // Once the goal is the cheapest open node its cost is final. Leaving here also keeps node
        // 0 out of the door arithmetic below, where subtracting 1 would wrap around.
        if (u < 0 || u == 0)
            break;
        done[std::size_t(u)] = true;
        auto relax = [&](std::size_t v, float step, bool cross) {
            if (!done[v] && cost[std::size_t(u)] + step < cost[v]) {
                cost[v] = cost[std::size_t(u)] + step;
                previous[v] = u;
                crossed[v] = cross;
            }
        };
        for (std::size_t v = 0; v < n; ++v) {
            const float w = _walk[std::size_t(u) * n + v];
            if (w >= 0.0f)
                relax(v, w, false);
        }
        // The other side of this side's door.
        const std::size_t door = (std::size_t(u) - 1) / 2;
        // Nodes 3 and 4 both give door 1; the odd one steps up to its partner, the even one down.
        const std::size_t other = std::size_t(u) % 2 == 1 ? std::size_t(u) + 1 : std::size_t(u) - 1;
        const Door& d = _doors[door];
        // The penalty makes a detour win unless it is longer by more than that. On a tie the plain
        // walk stays, being relaxed first.
        relax(other, d.Width + (blocks[std::size_t(d.Block)].Standing ? STANDING_PENALTY : 0.0f),
              true);
    }
    if (cost[0] == INF)
        return {};
    std::vector<Leg> legs;
    // Follows the links back from the goal, so legs come out reversed: 0, 2, 1 becomes 1, 2, 0,
    // with the leg to 2 marked as crossing door 0.
    for (int v = 0; v >= 0; v = previous[std::size_t(v)]) {
        Leg leg;
        leg.To = _nodes[std::size_t(v)];
        if (crossed[std::size_t(v)]) {
            leg.Type = Leg::Kind::Cross;
            leg.Block = _doors[(std::size_t(v) - 1) / 2].Block;
        }
        legs.push_back(leg);
    }
    std::reverse(legs.begin(), legs.end());
    return legs;
}

}  // namespace game::autopilot
