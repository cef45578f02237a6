/*
 * Keeps two tables in step with the scenes: Navs, a baked mesh and crowd per surface, and Agents,
 * which ties each placed agent component to its entry in one of those crowds. Sync compares the
 * registry's counts and calls Walk only when something may have changed; Walk bakes for new
 * surfaces, binds agents, and then drops whatever it did not meet. Move relies on the tables Walk
 * leaves behind, so Update always syncs first. Positions flow both ways there: a transform moved
 * far by code warps its agent, and otherwise the crowd's result overwrites the transform. Gather
 * and SettingsOf also feed the check that AddChecks installs for scene files.
 */
#include "engine/nav/components/NavigationSystem.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/nav/components/NavMeshAgent.h"
#include "engine/nav/components/NavMeshObstacle.h"
#include "engine/nav/components/NavMeshSurface.h"
#include "engine/nav/mesh/NavBakeCache.h"
#include "engine/nav/mesh/NavCrowd.h"
#include "engine/physics/components/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using engine::core::ErrorPrefix;

namespace engine::nav::components {

using core::Log;
using core::Quaternion;
using core::Ref;
using core::Vector3;

namespace {

// A transform moved by code farther than this (across the ground) from where its agent put
// it is a teleport; smaller differences are the physics nudging the body and are overruled.
constexpr float WARP_DISTANCE = 0.3f;

// Walks up from the object, putting each parent's name in front, so a Guard under Enemies in the
// scene Level gives "Level:Enemies/Guard".
std::string PathOf(const scene::GameObject& o) {
    std::string path = o.Name();
    for (const scene::Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return o.GetScene().Name() + ":" + path;
}

// A mirrored object has a negative scale; without this Gather would give its obstacle negative
// half extents.
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bit for bit, so that a zero's sign or a NaN counts as a change.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace

struct NavigationSystem::Impl {
    // Empty until KeepBakesIn is called; Bake then passes a null cache.
    std::optional<mesh::NavBakeCache> Cache;
    struct SceneNav {
        Ref<NavMeshSurface> Surface;
        // Only compared by address, never followed, as the scene may be gone before the next Walk
        // drops this entry.
        const scene::Scene* Owner = nullptr;
        // Declared before Crowd, which holds a reference to it, so that the crowd is destroyed
        // first. Being on the heap, the mesh stays at its address when the SceneNav is moved into
        // Navs.
        std::unique_ptr<mesh::NavMesh> Mesh;
        std::unique_ptr<mesh::NavCrowd> Crowd;
        // Cleared at the start of Walk and set for each surface it accepts; an entry still unset
        // at the end is erased.
        bool Seen = false;
    };
    struct AgentBinding {
        Ref<NavMeshAgent> Agent;
        // Key into Navs, the surface's instance id. 0 stands for no mesh.
        int Nav = 0;
        mesh::AgentHandle Handle;
        // The transform's position as read back after the last write; Move measures teleports from
        // here.
        Vector3 Written;
        // The crowd's position and yaw last written to the transform, bit for bit, and the
        // transform's chain of change counts right after: while all three hold, writing again
        // would change nothing.
        Vector3 WrittenFrom;
        float WrittenYaw = 0;
        // Starts as NOT_WRITTEN so that the first Move writes the transform even if the crowd's
        // position and yaw happen to equal the defaults above.
        std::uint64_t WrittenChanges = NOT_WRITTEN;
        bool Seen = false;
    };
    static constexpr std::uint64_t NOT_WRITTEN = ~std::uint64_t(0);

    scene::SceneManager& Scenes;
    std::unordered_map<int, SceneNav> Navs;        // by surface instance id
    std::unordered_map<int, AgentBinding> Agents;  // by agent instance id
    // Every text warned about so far. Walk may run each frame while an agent is unplaced, and
    // without this list it would log the same line each time.
    std::vector<std::string> Reported;
    // The registry's counts when the agents and surfaces were last walked. Until one of them
    // moves the walk would find what it found then, unless an agent could not be placed on its
    // mesh (or a surface's scene was still loading): then it walks again every frame, as the
    // agent may have come close enough since.
    std::uint64_t AgentsSeen = 0;
    std::uint64_t SurfacesSeen = 0;
    std::uint64_t HierarchySeen = 0;
    bool Walked = false;
    bool Unplaced = false;

    explicit Impl(scene::SceneManager& scenes) : Scenes(scenes) {}
    // Runs before Navs is destroyed, so no agent component is left pointing at a crowd that is
    // gone.
    ~Impl() {
        for (auto& [key, a] : Agents)
            Detach(a);
    }

    void WarnOnce(const std::string& text) {
        for (const auto& r : Reported)
            if (r == text)
                return;
        Reported.push_back(text);
        Log::Warning(text);
    }

    // Clears only the component's side. The crowd's own entry stays; Release is what removes both.
    static void Detach(AgentBinding& a) {
        if (auto* agent = a.Agent.Get()) {
            agent->_crowd = nullptr;
            agent->_agent = {};
        }
    }

    /// `everything`: inactive objects too (a scene file that is not loaded has none active).
    static mesh::NavGeometry Gather(const scene::Scene& s, bool everything = false) {
        // Turns the scene into world-space boxes: colliders become solid ones, NavMeshObstacles
        // the ones to carve. Both the bake and the scene file check use it, so they judge the same
        // geometry.
        mesh::NavGeometry g;
        std::vector<physics::components::Collider*> colliders;
        s.CollectObjectsOfType(colliders, everything);
        for (auto* c : colliders) {
            if (!c->Enabled() || c->IsTrigger() || c->AttachedRigidbody())
                continue;
            const scene::Transform& t = c->GetTransform();
            // The scale goes in here, which is why the shape's center is only rotated and moved
            // below, not passed through TransformPoint.
            physics::world::ShapeDef shape = c->Shape(t.LossyScale());
            Vector3 half = shape.HalfExtents;
            // Round shapes become their enclosing boxes in the shape's own frame: a capsule of
            // radius 0.5 and height 2 gives half extents (0.5, 1, 0.5).
            if (shape.Type == physics::world::ShapeType::Sphere)
                half = {shape.Radius, shape.Radius, shape.Radius};
            else if (shape.Type == physics::world::ShapeType::Capsule)
                half = {shape.Radius, shape.Height * 0.5f, shape.Radius};
            // The shape's own rotation applies first, then the object's; swapping the factors
            // would tilt a turned capsule the wrong way.
            g.AddBox(t.Position() + t.Rotation() * shape.Center, half,
                     t.Rotation() * shape.Rotation);
        }
        std::vector<NavMeshObstacle*> obstacles;
        s.CollectObjectsOfType(obstacles, everything);
        for (auto* o : obstacles) {
            if (!o->Enabled())
                continue;
            const scene::Transform& t = o->GetTransform();
            // TransformPoint already applies the scale to the center, but the size needs it
            // applied by hand: scale (2, 1, -3) and size (1, 2, 1) give half extents (1, 1, 1.5).
            g.Obstacles.push_back({t.TransformPoint(o->Center()),
                                   Vector3::Scale(Abs(t.LossyScale()), o->Size()) * 0.5f,
                                   t.Rotation()});
        }
        return g;
    }

    // MinRegionArea has no counterpart on the surface and keeps its default.
    static mesh::NavMeshSettings SettingsOf(const NavMeshSurface& surface) {
        mesh::NavMeshSettings settings;
        settings.AgentRadius = surface.AgentRadius();
        settings.AgentHeight = surface.AgentHeight();
        settings.AgentMaxClimb = surface.AgentClimb();
        settings.AgentMaxSlope = surface.AgentSlope();
        settings.CellSize = surface.CellSize();
        settings.CellHeight = surface.CellHeight();
        return settings;
    }

    // Fills in both Mesh and Crowd or leaves both empty. A failure is logged and not thrown, and
    // Walk still stores the empty entry, so the same surface is not baked again on every walk;
    // NavFor passes over such an entry.
    void Bake(NavMeshSurface& surface, SceneNav& nav) {
        const scene::Scene& s = surface.GetGameObject().GetScene();
        const mesh::NavMeshSettings settings = SettingsOf(surface);
        mesh::NavBakeReport report;
        try {
            nav.Mesh = mesh::NavMesh::Bake(Gather(s), settings, &report, Cache ? &*Cache : nullptr);
            nav.Crowd = std::make_unique<mesh::NavCrowd>(*nav.Mesh);
        } catch (const std::exception& e) {
            Log::Error(ErrorPrefix<NavigationSystem>() + PathOf(surface.GetGameObject()) +
                       ": navigation mesh not baked: " + e.what());
            nav.Mesh.reset();
            nav.Crowd.reset();
        }
    }

    // Prefers the mesh of the agent's own scene. If that has none, or its bake failed, any other
    // usable mesh serves, so an agent may walk on another scene's mesh; with several to choose
    // from, the map's order decides. Needs the Seen marks of the current walk, so surfaces must be
    // handled before agents.
    int NavFor(const NavMeshAgent& agent) const {
        const scene::Scene* own = &agent.GetGameObject().GetScene();
        int fallback = 0;
        for (const auto& [key, nav] : Navs) {
            if (!nav.Crowd || !nav.Seen)
                continue;
            if (nav.Owner == own)
                return key;
            if (!fallback)
                fallback = key;
        }
        return fallback;
    }

    void Sync() {
        scene::ComponentRegistry& registry = Scenes.Components();
        const std::uint64_t agents = registry.MembershipVersion<NavMeshAgent>();
        const std::uint64_t surfaces = registry.MembershipVersion<NavMeshSurface>();
        const std::uint64_t hierarchy = registry.HierarchyVersion();
        if (Walked && !Unplaced && agents == AgentsSeen && surfaces == SurfacesSeen &&
            hierarchy == HierarchySeen)
            return;
        // These are the counts read before the walk, so a change made while it runs still brings
        // another walk at the next Sync.
        AgentsSeen = agents;
        SurfacesSeen = surfaces;
        HierarchySeen = hierarchy;
        Walked = true;
        Walk();
    }

    // Every enabled surface and agent, against the meshes and bindings there are.
    void Walk() {
        // Set again below by whatever still has to wait, which keeps Sync from skipping the next
        // walk.
        Unplaced = false;
        for (auto& [key, nav] : Navs)
            nav.Seen = false;
        std::vector<const scene::Scene*> covered;
        std::vector<NavMeshSurface*> surfaces;
        // Collected first and handled afterwards, so that baking does not run inside the
        // registry's iteration. The agents below are treated the same way.
        Scenes.Components().ForEachEnabled<NavMeshSurface>(
            [&](NavMeshSurface& surface) { surfaces.push_back(&surface); });
        for (NavMeshSurface* surface : surfaces) {
            const scene::Scene* s = &surface->GetGameObject().GetScene();
            if (!s->IsLoaded()) {
                Unplaced = true;  // looked at again when its scene has loaded
                continue;
            }
            bool taken = false;
            for (auto* c : covered)
                taken = taken || c == s;
            auto it = Navs.find(surface->InstanceId());
            if (taken && it == Navs.end()) {
                WarnOnce(ErrorPrefix<NavigationSystem>() + PathOf(surface->GetGameObject()) +
                         ": a second NavMeshSurface in the scene is ignored");
                continue;
            }
            covered.push_back(s);
            if (it == Navs.end()) {
                SceneNav nav;
                nav.Surface = surface->SelfRef<NavMeshSurface>();
                nav.Owner = s;
                Bake(*surface, nav);
                it = Navs.emplace(surface->InstanceId(), std::move(nav)).first;
            }
            it->second.Seen = true;
        }
        for (auto& [key, a] : Agents)
            a.Seen = false;
        std::vector<NavMeshAgent*> agents;
        Scenes.Components().ForEachEnabled<NavMeshAgent>(
            [&](NavMeshAgent& agent) { agents.push_back(&agent); });
        for (NavMeshAgent* agent : agents) {
            int nav = NavFor(*agent);
            if (nav != 0 && !Navs.at(nav).Seen)
                nav = 0;
            auto it = Agents.find(agent->InstanceId());
            // The agent's best mesh has changed, for instance because its own scene's mesh is now
            // there or the one it used is going. It leaves the old crowd and is added afresh
            // below, where its new entry starts without a destination.
            if (it != Agents.end() && it->second.Nav != nav) {
                Release(it->second);
                Agents.erase(it);
                it = Agents.end();
            }
            // Not marked Unplaced: a mesh can only appear with a surface, and a new surface moves
            // the counts that Sync watches.
            if (nav == 0)
                continue;
            if (it == Agents.end()) {
                mesh::NavCrowd& crowd = *Navs.at(nav).Crowd;
                const scene::Transform& t = agent->GetTransform();
                mesh::AgentHandle h;
                // AddAgent throws for parameters out of range, such as a radius above the crowd's
                // maximum. Caught here so that one badly set agent does not keep the others off
                // the mesh.
                try {
                    h = crowd.AddAgent(t.Position(), agent->Params(), t.EulerAngles().y);
                } catch (const std::exception& e) {
                    WarnOnce(ErrorPrefix<NavigationSystem>() + PathOf(agent->GetGameObject()) +
                             ": " + e.what());
                    Unplaced = true;
                    continue;
                }
                if (!h) {
                    WarnOnce(ErrorPrefix<NavigationSystem>() + PathOf(agent->GetGameObject()) +
                             ": the agent is not close enough to the navigation mesh");
                    Unplaced = true;
                    continue;
                }
                AgentBinding b;
                b.Agent = agent->SelfRef<NavMeshAgent>();
                b.Nav = nav;
                b.Handle = h;
                // The transform's own position, not the point on the mesh the crowd chose;
                // otherwise an object starting a little off the mesh would look teleported in the
                // first Move.
                b.Written = t.Position();
                agent->_crowd = &crowd;
                agent->_agent = h;
                // A new crowd entry starts unfrozen, so a freeze set on the component earlier has
                // to be carried over.
                crowd.SetFrozen(h, agent->_frozen);
                it = Agents.emplace(agent->InstanceId(), std::move(b)).first;
            }
            it->second.Seen = true;
        }
        // Agents go before meshes, as Release needs the crowd to still exist.
        for (auto it = Agents.begin(); it != Agents.end();) {
            if (it->second.Seen) {
                ++it;
                continue;
            }
            Release(it->second);
            it = Agents.erase(it);
        }
        // An agent kept above is bound to a mesh seen in this walk, so every Nav left in Agents
        // has its entry and crowd here. Move depends on that when it calls Navs.at.
        for (auto it = Navs.begin(); it != Navs.end();) {
            if (it->second.Seen) {
                ++it;
                continue;
            }
            it = Navs.erase(it);  // its agents were released above
        }
    }

    // Leaves the binding itself in Agents; the caller erases it.
    void Release(AgentBinding& a) {
        auto nav = Navs.find(a.Nav);
        if (nav != Navs.end() && nav->second.Crowd)
            nav->second.Crowd->RemoveAgent(a.Handle);
        Detach(a);
    }

    // Warps come first so that the crowds step from the new places, and transforms are written
    // last, from the stepped result.
    void Move(float dt) {
        for (auto& [key, a] : Agents) {
            NavMeshAgent* agent = a.Agent.Get();
            if (!agent)
                continue;
            Vector3 at = agent->GetTransform().Position();
            // Height is left out, so falling or being lifted is no teleport. An offset of (0.2, 5,
            // 0.2) measures 0.28 and is overruled; (0.3, 0, 0.3) measures 0.42 and warps. If no
            // mesh is near the new point, Warp leaves the agent where it was and the last loop
            // puts the transform back.
            if (std::hypot(at.x - a.Written.x, at.z - a.Written.z) > WARP_DISTANCE)
                Navs.at(a.Nav).Crowd->Warp(a.Handle, at);
        }
        for (auto& [key, nav] : Navs)
            if (nav.Crowd)
                nav.Crowd->Update(dt);
        for (auto& [key, a] : Agents) {
            NavMeshAgent* agent = a.Agent.Get();
            if (!agent)
                continue;
            mesh::NavCrowd& crowd = *Navs.at(a.Nav).Crowd;
            scene::Transform& t = agent->GetTransform();
            const Vector3 p = crowd.GetPosition(a.Handle);
            const float yaw = crowd.GetYaw(a.Handle);
            if (SameBits(p, a.WrittenFrom) && SameBits(yaw, a.WrittenYaw) &&
                t.ChainChangeCount() == a.WrittenChanges)
                continue;  // an agent standing still, its transform untouched since
            t.SetPositionAndRotation(p, crowd.GetRotation(a.Handle));
            // Read back rather than taken from p, since passing through the parents' transforms
            // can round it. WrittenFrom keeps the crowd's exact value, as that is what it is
            // compared with.
            a.Written = t.Position();
            a.WrittenFrom = p;
            a.WrittenYaw = yaw;
            a.WrittenChanges = t.ChainChangeCount();
        }
    }
};

NavigationSystem::NavigationSystem(scene::SceneManager& scenes)
    : _impl(std::make_unique<Impl>(scenes)) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
NavigationSystem::~NavigationSystem() = default;

// Affects only bakes made after the call, so it belongs before the first Sync. A second call
// switches to the new folder.
void NavigationSystem::KeepBakesIn(std::string folder) {
    _impl->Cache.emplace(std::move(folder));
}

void NavigationSystem::Sync() {
    _impl->Sync();
}

void NavigationSystem::Update(float deltaTime) {
    // Checked before the sync, so a bad value changes nothing.
    if (!std::isfinite(deltaTime) || deltaTime < 0)
        throw std::invalid_argument(ErrorPrefix<NavigationSystem>() +
                                    "delta time must be zero or positive");
    _impl->Sync();
    // The crowd's own Update throws on a zero step, so zero stops after the sync.
    if (deltaTime > 0)
        _impl->Move(deltaTime);
}

// An entry can outlive its surface until the next Walk, hence the test of the Ref besides the
// scene's address. Also nullptr when the bake failed. The mesh belongs to this system and goes
// when Walk drops its entry.
const mesh::NavMesh* NavigationSystem::MeshOf(const scene::Scene& scene) const {
    for (const auto& [key, nav] : _impl->Navs)
        if (nav.Owner == &scene && nav.Surface)
            return nav.Mesh.get();
    return nullptr;
}

void NavigationSystem::AddChecks(assets::AssetDatabase& assets) {
    scene::AddSceneCheck(assets, [](const scene::Scene& s, const std::string& file) {
        std::vector<NavMeshSurface*> surfaces;
        s.CollectObjectsOfType(surfaces, true);
        if (surfaces.empty())
            return;
        // Only the first surface is checked, as a scene bakes with one.
        const NavMeshSurface& surface = *surfaces.front();
        try {
            // Only invalid_argument, the error for bad input, becomes an AssetError naming the
            // object; other exceptions pass through unchanged.
            mesh::NavMesh::Check(Impl::Gather(s, true), Impl::SettingsOf(surface));
        } catch (const std::invalid_argument& e) {
            throw assets::AssetError(file, PathOf(surface.GetGameObject()), "NavMeshSurface",
                                     std::string("the level cannot be baked: ") + e.what());
        }
    });
}

void RegisterNavigationTypes(assets::TypeRegistry& registry) {
    registry.Register<NavMeshAgent>("NavMeshAgent");
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace engine::nav::components
