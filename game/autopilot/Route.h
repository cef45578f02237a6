#pragma once
// Route: the way from where the player stands to the goal, over the level's navigation mesh
// and through the crates that stand in its gates.
//
// The mesh is baked with the crates standing, so a crate in a gate splits the floor in two:
// the mesh alone cannot say that breaking it opens the way. The planner therefore treats
// every crate as a door with a side on each face of its thin axis and searches the graph of
// player, door sides and goal: walking between two points costs the length of the mesh path
// joining them (when one joins them), passing a door costs its width, plus a penalty while
// its crate still stands. The cheapest chain of legs is the route.
//
// The walks between door sides and to the goal do not change during a level, so they are
// measured once per mesh and crate layout and kept; a plan then only measures the walks from
// the player. Main-thread only; holds no reference to the mesh between calls beyond an
// identity check.
#include <cstddef>
#include <vector>

#include "game/autopilot/Sight.h"

namespace game::autopilot {

struct Leg {
    enum class Kind { Walk, Cross };
    Kind Type = Kind::Walk;
    /// Where the leg ends, on the mesh (for a crossing: the door's far side).
    Vector3 To;
    /// The crate a crossing passes (index into the blocks given to Plan), else -1.
    int Block = -1;
};

class RoutePlanner {
public:
    /// Metres added to a crossing whose crate still stands: breaking it costs a wind-up and a
    /// launch, about as long as walking this far.
    static constexpr float STANDING_PENALTY = 12.0f;
    /// Metres from a crate's face to the door side a walker heads for.
    static constexpr float SIDE_CLEARANCE = 1.1f;

    /// The cheapest legs from `from` to `goal`; empty when nothing joins them even with every
    /// crate broken. A walk that reaches the goal straight away is one Walk leg.
    ///
    /// The walks from `from` to the door sides and the goal are kept between calls; each call
    /// measures at most `budget` of them anew (those never measured first, then the oldest),
    /// so a caller that plans every frame spreads the mesh searches over frames. The default
    /// measures them all.
    std::vector<Leg> Plan(const engine::nav::mesh::NavMesh& mesh, Vector3 from, Vector3 goal,
                          const std::vector<SeenBlock>& blocks,
                          std::size_t budget = static_cast<std::size_t>(-1));

    /// Length of the mesh path from `from` to `to` in metres, or a negative value when the mesh
    /// does not join them (a partial path does not count).
    static float WalkLength(const engine::nav::mesh::NavMesh& mesh, Vector3 from, Vector3 to);

    /// How many mesh paths the last Plan measured (the cost of a plan, for tools).
    std::size_t LastMeasured() const { return _measured; }

private:
    void Prepare(const engine::nav::mesh::NavMesh& mesh, Vector3 goal,
                 const std::vector<SeenBlock>& blocks);

    // Nodes: 0 the goal, then two sides per usable door.
    struct Door {
        int Block = -1;
        Vector3 Side[2];
        float Width = 0.0f;
    };
    const engine::nav::mesh::NavMesh* _mesh = nullptr;
    Vector3 _goal;
    std::vector<Vector3> _layout;  // crate centres the cache was built for
    std::vector<Door> _doors;
    std::vector<Vector3> _nodes;
    std::vector<float> _walk;     // _nodes.size() squared; < 0: no walk
    std::vector<float> _start;    // walks from the caller's point to each node
    std::vector<bool> _startSet;  // measured at least once for this layout
    std::size_t _nextStart = 0;   // the oldest walk from the caller's point
    std::size_t _measured = 0;
};

}  // namespace game::autopilot
