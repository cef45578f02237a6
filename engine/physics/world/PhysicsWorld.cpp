#include "engine/physics/world/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::physics::world {

namespace {

// Contacts closer than this start a touch; a touch then lasts as long as the pair keeps any
// contact point. The gap between the two keeps resting bodies from reporting again and
// again while their contact distance jitters around zero.
constexpr btScalar ENTER_DISTANCE = btScalar(0.005);

// Collision groups: static and kinematic solids never need to test each other, triggers
// never test other triggers.
constexpr int GROUP_DYNAMIC = btBroadphaseProxy::DefaultFilter;
constexpr int GROUP_STATIC = btBroadphaseProxy::StaticFilter;
constexpr int GROUP_KINEMATIC = btBroadphaseProxy::KinematicFilter;
constexpr int GROUP_TRIGGER = btBroadphaseProxy::SensorTrigger;
constexpr int MASK_ALL = btBroadphaseProxy::AllFilter;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
btQuaternion ToBt(Quaternion q) {
    // The engine's left-handed frame maps onto the library's component-wise: both treat a
    // quaternion as the same linear map of coordinates, and dynamics do not depend on
    // handedness.
    btQuaternion r(q.x, q.y, q.z, q.w);
    if (r.length2() < btScalar(1e-12))
        return btQuaternion::getIdentity();
    return r.normalized();
}
Quaternion FromBt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}
btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vector3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(Quaternion q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::invalid_argument(ErrorPrefix<PhysicsWorld>() + what);
}

void ValidateShape(const ShapeDef& s, std::size_t i) {
    const std::string at = "Shapes[" + std::to_string(i) + "].";
    if (!Finite(s.Center))
        Fail(at + "Center is not finite");
    if (!Finite(s.Rotation))
        Fail(at + "Rotation is not finite");
    switch (s.Type) {
        case ShapeType::Box:
            if (!Finite(s.HalfExtents) || s.HalfExtents.x <= 0 || s.HalfExtents.y <= 0 ||
                s.HalfExtents.z <= 0)
                Fail(at + "HalfExtents must be positive");
            break;
        case ShapeType::Sphere:
            if (!Finite(s.Radius) || s.Radius <= 0)
                Fail(at + "Radius must be positive");
            break;
        case ShapeType::Capsule:
            if (!Finite(s.Radius) || s.Radius <= 0)
                Fail(at + "Radius must be positive");
            if (!Finite(s.Height) || s.Height < 2 * s.Radius)
                Fail(at + "Height must be at least twice the radius");
            break;
    }
}

void ValidateShapes(const std::vector<ShapeDef>& shapes) {
    for (std::size_t i = 0; i < shapes.size(); ++i)
        ValidateShape(shapes[i], i);
}

void ValidateMass(float mass) {
    if (!Finite(mass) || mass <= 0)
        Fail("Mass must be positive");
}
void ValidateDrag(float drag, const char* name) {
    if (!Finite(drag) || drag < 0)
        Fail(std::string(name) + " must be zero or positive");
}

void ValidateBody(const BodyDef& d) {
    if (!Finite(d.Position))
        Fail("Position is not finite");
    if (!Finite(d.Rotation))
        Fail("Rotation is not finite");
    ValidateMass(d.Mass);
    ValidateDrag(d.Drag, "Drag");
    ValidateDrag(d.AngularDrag, "AngularDrag");
    if (!Finite(d.Friction) || d.Friction < 0)
        Fail("Friction must be zero or positive");
    if (!Finite(d.Restitution) || d.Restitution < 0)
        Fail("Restitution must be zero or positive");
    if ((d.Constraints & ~Freeze::ALL) != 0)
        Fail("Constraints has unknown flags");
    ValidateShapes(d.Shapes);
}

void ValidateSpring(const SpringJointDef& d) {
    if (!Finite(d.Anchor) || !Finite(d.ConnectedAnchor))
        Fail("spring joint anchors must be finite");
    if (!Finite(d.Spring) || d.Spring < 0)
        Fail("spring joint Spring must be zero or positive");
    if (!Finite(d.Damper) || d.Damper < 0)
        Fail("spring joint Damper must be zero or positive");
    if (!Finite(d.MinDistance) || !Finite(d.MaxDistance) || d.MinDistance < 0 ||
        d.MaxDistance < d.MinDistance)
        Fail("spring joint needs 0 <= MinDistance <= MaxDistance");
}

std::unique_ptr<btCollisionShape> MakeLeaf(const ShapeDef& s) {
    switch (s.Type) {
        case ShapeType::Box:
            return std::make_unique<btBoxShape>(ToBt(s.HalfExtents));
        case ShapeType::Sphere:
            return std::make_unique<btSphereShape>(s.Radius);
        case ShapeType::Capsule:
            return std::make_unique<btCapsuleShape>(s.Radius, s.Height - 2 * s.Radius);
    }
    return nullptr;
}

btVector3 Mask(std::uint32_t flags, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {(flags & x) ? btScalar(0) : btScalar(1), (flags & y) ? btScalar(0) : btScalar(1),
            (flags & z) ? btScalar(0) : btScalar(1)};
}

// The broadphase's own group and mask test, and then the bodies' collision groups: members of
// one group are never paired, so neither the narrow phase nor the solver sees them together.
class GroupFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        const int ga = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex3();
        const int gb = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex3();
        return ga == 0 || ga != gb;
    }
};

// The broadphase pairs by axis-aligned bounds, and the bounds of a long wall turned off the
// world's axes cover a wide stretch of floor beside it: every body walking there is paired
// with the wall and the narrow phase runs a full convex test on the pair each step, to find
// nothing. Before that test, a pair of a static box and a body that has no contact points with
// it yet is checked in the box's own frame: the body's bounds there, grown by the distance at
// which contacts are made, missing the box means the test could not have found one.
// `reach`: the distance within which the pair's contact record keeps points.
bool IsStaticBox(const btCollisionObject& o) {
    return o.isStaticObject() && o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

bool ApartFromStaticBox(const btCollisionObject& box, const btCollisionObject& other,
                        btScalar reach) {
    if (!IsStaticBox(box))
        return false;
    const auto& shape = *static_cast<const btBoxShape*>(box.getCollisionShape());
    const btCollisionShape& otherShape = *other.getCollisionShape();
    if (!otherShape.isConvex())
        return false;
    btVector3 lo, hi;
    otherShape.getAabb(box.getWorldTransform().inverseTimes(other.getWorldTransform()), lo, hi);
    const btVector3 half = shape.getHalfExtentsWithMargin() + btVector3(reach, reach, reach);
    for (int axis = 0; axis < 3; ++axis)
        if (lo[axis] > half[axis] || hi[axis] < -half[axis])
            return true;
    return false;
}

// The library's dispatcher with the check above in front of its narrow phase.
class StaticBoxDispatcher final : public btCollisionDispatcher {
public:
    explicit StaticBoxDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        setNearCallback(&Near);
    }

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
        // A new pair gets its first test in any case: that makes its contact record, in the
        // order the library would make it, and that order is the solver's.
        if (pair.m_algorithm && static_cast<StaticBoxDispatcher&>(dispatcher).Apart(pair))
            return;
        defaultNearCallback(pair, dispatcher, info);
    }

    // A pair with contact points keeps its full test, which also drops them once apart.
    bool Apart(const btBroadphasePair& pair) {
        const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!IsStaticBox(a) && !IsStaticBox(b))
            return false;
        _manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(_manifolds);
        if (_manifolds.size() == 0)
            return false;
        btScalar reach = 0;
        for (int i = 0; i < _manifolds.size(); ++i) {
            if (_manifolds[i]->getNumContacts() > 0)
                return false;
            reach = std::max(reach, _manifolds[i]->getContactBreakingThreshold());
        }
        return ApartFromStaticBox(a, b, reach) || ApartFromStaticBox(b, a, reach);
    }

    btManifoldArray _manifolds;  // scratch, reused by every pair
};

// Pairs of bodies (PairKey, never 0) with a value each, in one flat open-addressed array: the
// step rebuilds these sets from every touching pair (hundreds in a crowd), and a node-based
// table allocated and freed a node per pair per step.
template <class V>
class PairTable {
public:
    V* Find(std::uint64_t key) {
        if (_size == 0)
            return nullptr;
        for (std::size_t i = Slot(key);; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i].Key == key)
                return &_slots[i].Value;
            if (_slots[i].Key == 0)
                return nullptr;
        }
    }
    bool Contains(std::uint64_t key) { return Find(key) != nullptr; }
    /// Keeps the value already there, like emplace.
    void Insert(std::uint64_t key, const V& value) {
        if ((_size + 1) * 2 > _slots.size())
            Grow();
        for (std::size_t i = Slot(key);; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i].Key == key)
                return;
            if (_slots[i].Key == 0) {
                _slots[i] = {key, value};
                ++_size;
                return;
            }
        }
    }
    void Clear() {
        if (_size == 0)
            return;
        for (Entry& e : _slots)
            e.Key = 0;
        _size = 0;
    }
    template <class F>
    void EraseIf(F&& erase) {
        std::vector<Entry> kept;
        for (const Entry& e : _slots)
            if (e.Key != 0 && !erase(e.Key))
                kept.push_back(e);
        Clear();
        for (const Entry& e : kept)
            Insert(e.Key, e.Value);
    }
    void Swap(PairTable& other) {
        _slots.swap(other._slots);
        std::swap(_size, other._size);
        std::swap(_shift, other._shift);
    }

private:
    // A set (NoValue) keeps keys alone: half the memory, so more of a crowd's pairs stay in
    // the cache while the step looks them up.
    struct Entry {
        std::uint64_t Key = 0;
        [[no_unique_address]] V Value{};
    };
    // The top bits of the product: every bit of both bodies' indexes reaches them. (Lower
    // bits of it hear only the lower index, and a crowd's pairs of one body then piled up in
    // one run of slots.)
    std::size_t Slot(std::uint64_t key) const {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> _shift);
    }
    void Grow() {
        std::vector<Entry> old(std::max<std::size_t>(64, _slots.size() * 2));
        _shift = 64 - std::countr_zero(old.size());
        old.swap(_slots);
        _size = 0;
        for (const Entry& e : old)
            if (e.Key != 0)
                Insert(e.Key, e.Value);
    }

    std::vector<Entry> _slots;
    std::size_t _size = 0;
    int _shift = 64;
};

struct NoValue {};

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

// The library's step walks every collision object of the world four times (kinematic state,
// bounds, and twice for the islands) although only the bodies that can move do anything in
// those walks; a level of thousands of static boxes made them most of a step. This world and
// its island manager walk the moving bodies only, in the world's own order (the order decides
// the islands and with them the solver's), so a step comes out exactly as the library's own.
// Static bodies keep the island tag and companion the library's walks would give them.
class MovingBodiesWorld final : public btDiscreteDynamicsWorld {
public:
    MovingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                      btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        // The base made and owns its island manager; this one takes its place and is freed
        // by the base the same way.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        void* memory = btAlignedAlloc(sizeof(Islands), 16);
        m_islandManager = new (memory) Islands(*this);
    }

    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        Added(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        Added(body);
    }
    void removeRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        _stale = true;
    }
    void removeCollisionObject(btCollisionObject* object) override {
        btDiscreteDynamicsWorld::removeCollisionObject(object);
        _stale = true;
    }

    void saveKinematicState(btScalar dt) override {
        for (btCollisionObject* o : Moving())
            if (o->getActivationState() != ISLAND_SLEEPING && o->isKinematicObject())
                static_cast<btRigidBody*>(o)->saveKinematicState(dt);
    }
    void updateAabbs() override {
        for (btCollisionObject* o : Moving())
            if (m_forceUpdateAllAabbs || o->isActive())
                updateSingleAabb(o);
    }

private:
    class Islands final : public btSimulationIslandManager {
    public:
        explicit Islands(MovingBodiesWorld& world) : _world(world) {}
        void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
            int index = 0;
            for (btCollisionObject* o : _world.Moving()) {
                if (!o->isStaticOrKinematicObject())
                    o->setIslandTag(index++);
                o->setCompanionId(-1);
                o->setHitFraction(1);
            }
            initUnionFind(index);
            findUnions(dispatcher, world);
        }
        void storeIslandActivationState(btCollisionWorld*) override {
            int index = 0;
            for (btCollisionObject* o : _world.Moving()) {
                if (!o->isStaticOrKinematicObject()) {
                    o->setIslandTag(getUnionFind().find(index));
                    getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                    o->setCompanionId(-1);
                    ++index;
                } else {
                    o->setIslandTag(-1);
                    o->setCompanionId(-2);
                }
            }
        }

    private:
        MovingBodiesWorld& _world;
    };

    void Added(btRigidBody* body) {
        _stale = true;
        // What the library's island walks leave on a static object (one that was dynamic
        // before keeps its old tag otherwise).
        if (body->isStaticObject()) {
            body->setIslandTag(-1);
            body->setCompanionId(-2);
        }
    }

    // The bodies that can move, in the order of the world's object array; rebuilt after
    // objects came or went (a removal moves the last object into the freed place).
    const std::vector<btCollisionObject*>& Moving() {
        if (_stale) {
            _stale = false;
            _moving.clear();
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
                _moving.push_back(m_nonStaticRigidBodies[i]);
            std::sort(_moving.begin(), _moving.end(), [](const auto* a, const auto* b) {
                return a->getWorldArrayIndex() < b->getWorldArrayIndex();
            });
        }
        return _moving;
    }

    std::vector<btCollisionObject*> _moving;
    bool _stale = true;
};

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        BodyDef Def;  // the current settings; Position/Rotation only hold the kinematic target
        std::vector<std::unique_ptr<btCollisionShape>> Leaves;
        std::unique_ptr<btCollisionShape> Root;  // compound or empty; may be null (single leaf)
        btCollisionShape* Shape = nullptr;
        std::unique_ptr<btDefaultMotionState> Motion;
        std::unique_ptr<btRigidBody> Rigid;
        btVector3 PendingAcceleration{0, 0, 0};
        btVector3 PreStepVelocity{0, 0, 0};
        // A lone shape placed off the object's origin is not wrapped in a compound (whose
        // compound-compound contact pairs cost a quarter of a crowded step): the library body
        // sits at the shape instead, Offset from the object's pose.
        btTransform Offset = btTransform::getIdentity();
        btTransform OffsetInverse = btTransform::getIdentity();
        bool Enabled = true;
        bool InWorld = false;
        bool Projected = false;  // moved by the rope links in the last step
    };
    struct Joint {
        bool IsLink = false;
        SpringJointDef Spring;
        LinkDef Link;
    };

    WorldDef Def;
    std::unique_ptr<btDefaultCollisionConfiguration> Config;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btBroadphaseInterface> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    GroupFilter Filter;

    core::HandlePool<Body, BodyHandle> Bodies;
    core::HandlePool<Joint, JointHandle> Joints;
    std::vector<Body*> ProjectedBodies;

    PairTable<NoValue> Touching;
    PairTable<NoValue> NextTouching;
    // Pairs with contact points that do not touch yet, with the relative velocity (lower
    // index minus higher) from the step they were first seen. Continuous detection starts
    // slowing a fast body a step before it touches, so that earlier velocity is the honest
    // approach speed.
    PairTable<btVector3> Approaching;
    PairTable<btVector3> NextApproaching;
    std::vector<CollisionEnter> CollisionEvents;
    std::vector<TriggerEnter> TriggerEvents;

    explicit Impl(const WorldDef& def) : Def(def) {
        if (!Finite(def.Gravity))
            Fail("Gravity is not finite");
        if (def.SolverIterations < 1)
            Fail("SolverIterations must be at least 1");
        // Bullet writes through every slot of its contact and algorithm pools when they are
        // made: its default 4096 of each took about 3 ms of every start. A level's contacts
        // fit in far fewer, and pairs beyond the pools are allocated one by one.
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        Config = std::make_unique<btDefaultCollisionConfiguration>(info);
        Dispatcher = std::make_unique<StaticBoxDispatcher>(Config.get());
        Broadphase = std::make_unique<btDbvtBroadphase>();
        Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        World = std::make_unique<MovingBodiesWorld>(Dispatcher.get(), Broadphase.get(),
                                                    Solver.get(), Config.get());
        World->setGravity(ToBt(def.Gravity));
        World->getPairCache()->setOverlapFilterCallback(&Filter);
        // Only active bodies get their bounds refreshed each step: static level geometry
        // would otherwise cost every step as much as it has boxes. A static body's pose
        // written from outside (SetPose, shape changes) refreshes its bounds there; a dynamic
        // one is woken instead, so the step refreshes them once.
        World->setForceUpdateAllAabbs(false);
        World->getSolverInfo().m_numIterations = def.SolverIterations;
    }

    ~Impl() {
        Bodies.ForEach([&](BodyHandle, Body& b) {
            if (b.InWorld)
                World->removeRigidBody(b.Rigid.get());
        });
    }

    Body& Get(BodyHandle h) {
        Body* b = Bodies.Find(h);
        if (!b)
            Fail("invalid body handle");
        return *b;
    }
    const Body& Get(BodyHandle h) const { return const_cast<Impl*>(this)->Get(h); }
    bool Valid(BodyHandle h) const { return Bodies.Contains(h); }
    Joint& Get(JointHandle h) {
        Joint* j = Joints.Find(h);
        if (!j)
            Fail("invalid joint handle");
        return *j;
    }
    bool Valid(JointHandle h) const { return Joints.Contains(h); }
    // The object's pose from the library body's (see Body::Offset) and back.
    static btTransform ObjectPose(const Body& b) {
        return b.Rigid->getWorldTransform() * b.OffsetInverse;
    }
    static btTransform LibraryPose(const Body& b, Vector3 position, Quaternion rotation) {
        return ToBt(position, rotation) * b.Offset;
    }
    static btTransform TargetPose(const Body& b) {
        btTransform t;
        b.Motion->getWorldTransform(t);
        return t * b.OffsetInverse;
    }

    BodyHandle HandleOf(const btCollisionObject* o) const {
        return {std::uint32_t(o->getUserIndex()), std::uint32_t(o->getUserIndex2())};
    }

    // Shapes -------------------------------------------------------------------------------
    void BuildShape(Body& b) {
        b.Leaves.clear();
        b.Root.reset();
        b.Offset = b.OffsetInverse = btTransform::getIdentity();
        const auto& shapes = b.Def.Shapes;
        if (shapes.empty()) {
            b.Root = std::make_unique<btEmptyShape>();
            b.Shape = b.Root.get();
            return;
        }
        for (const auto& s : shapes)
            b.Leaves.push_back(MakeLeaf(s));
        const ShapeDef& only = shapes.front();
        const bool atOrigin =
            only.Center == Vector3::Zero() && ToBt(only.Rotation) == btQuaternion::getIdentity();
        if (shapes.size() == 1 && (atOrigin || CanMoveOrigin(b))) {
            b.Offset = ToBt(only.Center, only.Rotation);
            b.OffsetInverse = b.Offset.inverse();
            b.Shape = b.Leaves.front().get();
            return;
        }
        auto compound = std::make_unique<btCompoundShape>(true, int(shapes.size()));
        for (std::size_t i = 0; i < shapes.size(); ++i)
            compound->addChildShape(ToBt(shapes[i].Center, shapes[i].Rotation), b.Leaves[i].get());
        b.Root = std::move(compound);
        b.Shape = b.Root.get();
    }

    // The library body may sit at a lone shape off the object's origin only where that cannot
    // change the motion: a body that never turns by the simulation (static, a trigger, or all
    // rotation frozen). A body free to turn keeps the compound, and with it its centre of mass
    // at the object's origin.
    static bool CanMoveOrigin(const Body& b) {
        return b.Def.Type == BodyType::Static || b.Def.IsTrigger ||
               (b.Def.Constraints & Freeze::ROTATION) == Freeze::ROTATION;
    }
    static bool HasOffset(const Body& b) { return !(b.Offset == btTransform::getIdentity()); }
    // Whether the shape would be built differently now (after a change of type, trigger flag
    // or constraints).
    static bool ShapeOutOfDate(const Body& b) {
        if (b.Def.Shapes.size() != 1)
            return false;
        const bool lone = !b.Root;
        const ShapeDef& only = b.Def.Shapes.front();
        const bool atOrigin =
            only.Center == Vector3::Zero() && ToBt(only.Rotation) == btQuaternion::getIdentity();
        return lone != (atOrigin || CanMoveOrigin(b));
    }
    // Where the simulation's pushes and pulls are taken about: the object's origin, as for
    // the compound it replaces (its centre of mass), so a spring pulls a body alike either way.
    static btVector3 PullCentre(const Body& b) {
        return HasOffset(b) ? ObjectPose(b).getOrigin() : b.Rigid->getCenterOfMassPosition();
    }

    btVector3 Inertia(const Body& b) const {
        btVector3 inertia(0, 0, 0);
        if (b.Def.Shapes.empty()) {
            // No shape: behave like a solid ball of half a metre radius.
            inertia.setValue(1, 1, 1);
            inertia *= btScalar(0.1) * b.Def.Mass;
        } else if (HasOffset(b)) {
            // As the compound it replaces would have it: the box of its bounds in the
            // object's frame.
            btVector3 mn, mx;
            b.Shape->getAabb(b.Offset, mn, mx);
            // Its sizes along the library body's axes (the offset turns a capsule by right
            // angles only, so the box's axes map onto them).
            btVector3 size = quatRotate(b.Offset.getRotation().inverse(), mx - mn).absolute();
            btScalar k = b.Def.Mass / btScalar(12);
            inertia.setValue(k * (size.y() * size.y() + size.z() * size.z()),
                             k * (size.x() * size.x() + size.z() * size.z()),
                             k * (size.x() * size.x() + size.y() * size.y()));
        } else {
            b.Shape->calculateLocalInertia(b.Def.Mass, inertia);
        }
        return inertia;
    }

    // Configuration applied to the library body from Def ----------------------------------
    void ApplyMassAndType(Body& b) {
        btRigidBody& r = *b.Rigid;
        int flags = r.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.Def.Type == BodyType::Dynamic) {
            r.setMassProps(b.Def.Mass, Inertia(b));
        } else {
            r.setMassProps(0, btVector3(0, 0, 0));
            flags |= b.Def.Type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                    : btCollisionObject::CF_KINEMATIC_OBJECT;
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
        }
        if (b.Def.IsTrigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        r.setCollisionFlags(flags);
        r.updateInertiaTensor();
        ApplyFactors(b);
        ApplyGravityFlag(b);
        // Continuous detection keeps a fast ball from tunnelling through thin walls.
        if (b.Def.Type == BodyType::Dynamic && !b.Def.Shapes.empty()) {
            btVector3 mn, mx;
            b.Shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 half = (mx - mn) * btScalar(0.5);
            btScalar smallest = std::min({half.x(), half.y(), half.z()});
            r.setCcdMotionThreshold(smallest * btScalar(0.5));
            r.setCcdSweptSphereRadius(smallest * btScalar(0.4));
        } else {
            r.setCcdMotionThreshold(0);
        }
    }

    void ApplyFactors(Body& b) {
        std::uint32_t c = b.Def.Constraints;
        b.Rigid->setLinearFactor(
            Mask(c, Freeze::POSITION_X, Freeze::POSITION_Y, Freeze::POSITION_Z));
        b.Rigid->setAngularFactor(
            Mask(c, Freeze::ROTATION_X, Freeze::ROTATION_Y, Freeze::ROTATION_Z));
        if (b.Def.Type == BodyType::Dynamic) {
            b.Rigid->setLinearVelocity(b.Rigid->getLinearVelocity() * b.Rigid->getLinearFactor());
            b.Rigid->setAngularVelocity(b.Rigid->getAngularVelocity() *
                                        b.Rigid->getAngularFactor());
        }
    }

    void ApplyGravityFlag(Body& b) {
        btRigidBody& r = *b.Rigid;
        if (b.Def.UseGravity) {
            r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(World->getGravity());
        } else {
            r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(btVector3(0, 0, 0));
        }
    }

    void AddToWorld(Body& b) {
        if (b.InWorld || !b.Enabled)
            return;
        int group = GROUP_DYNAMIC;
        int mask = MASK_ALL;
        if (b.Def.Shapes.empty()) {
            group = 0;
            mask = 0;
        } else if (b.Def.IsTrigger) {
            group = GROUP_TRIGGER;
            mask = MASK_ALL ^ GROUP_TRIGGER;
        } else if (b.Def.Type == BodyType::Static) {
            group = GROUP_STATIC;
            mask = MASK_ALL ^ (GROUP_STATIC | GROUP_KINEMATIC);
        } else if (b.Def.Type == BodyType::Kinematic) {
            group = GROUP_KINEMATIC;
            mask = MASK_ALL ^ (GROUP_STATIC | GROUP_KINEMATIC);
        }
        World->addRigidBody(b.Rigid.get(), group, mask);
        ApplyGravityFlag(b);
        b.InWorld = true;
        // PreStep leaves static bodies out, so their approach speed is set once here.
        if (b.Def.Type == BodyType::Static)
            b.PreStepVelocity.setZero();
        if (b.Def.Type == BodyType::Kinematic || b.Def.IsTrigger)
            b.Rigid->forceActivationState(DISABLE_DEACTIVATION);
        else if (b.Def.Type == BodyType::Dynamic)
            b.Rigid->forceActivationState(ACTIVE_TAG);
    }

    // `forget`: the body's touches end (it leaves); without it a touch that goes on after the
    // body is rebuilt in place reports no second enter.
    void RemoveFromWorld(std::uint32_t index, Body& b, bool forget = true) {
        if (!b.InWorld)
            return;
        World->removeRigidBody(b.Rigid.get());
        b.InWorld = false;
        if (forget)
            ForgetPairs(index);
    }

    void ForgetPairs(std::uint32_t index) {
        auto involves = [index](std::uint64_t key) {
            return std::uint32_t(key >> 32) == index || std::uint32_t(key) == index;
        };
        Touching.EraseIf(involves);
        Approaching.EraseIf(involves);
    }

    // Rebuilds the library body in place when its shape or type class changes.
    template <class F>
    void Reconfigure(BodyHandle h, bool forget, F&& change) {
        Body& b = Get(h);
        bool wasIn = b.InWorld;
        RemoveFromWorld(h.Index, b, forget);
        change(b);
        ApplyMassAndType(b);
        if (wasIn || b.Enabled)
            AddToWorld(b);
    }

    // Builds the shape again from Def (after a change that decides how it is built), keeping
    // the object's pose and a kinematic body's target.
    void Reshape(BodyHandle h) {
        Reconfigure(h, false, [&](Body& b) {
            btTransform now = ObjectPose(b);
            btTransform target = TargetPose(b);
            BuildShape(b);
            b.Rigid->setCollisionShape(b.Shape);
            b.Rigid->setWorldTransform(now * b.Offset);
            b.Rigid->setInterpolationWorldTransform(now * b.Offset);
            b.Motion->setWorldTransform(target * b.Offset);
        });
    }

    // Rope links are solved here, after the library's step, as inextensible segments: each
    // pass pulls the two anchors back to the segment length, sharing the correction by
    // inverse mass, and removes the separating speed along the segment. Projecting positions
    // (instead of leaving it to the impulse solver, whose joints drift apart when a light
    // chain drags a heavy ball) keeps the rope from stretching however hard it is whipped.
    static constexpr int LINK_PASSES = 200;
    static constexpr btScalar LINK_TOLERANCE = btScalar(2e-4);

    // Moves the pose the passes read; the copies of it that only the next step and the owner
    // read are made once, after the last pass (FinishMoves).
    void MoveBy(Body& b, const btVector3& dx) {
        btTransform& t = b.Rigid->getWorldTransform();
        t.setOrigin(t.getOrigin() + dx);
        // A projected body has moved even when asleep: its owner must write it back.
        if (!b.Projected) {
            b.Projected = true;
            ProjectedBodies.push_back(&b);
        }
    }
    void FinishMoves() {
        for (Body* b : ProjectedBodies) {
            const btTransform t = b->Rigid->getWorldTransform();
            b->Rigid->setWorldTransform(t);  // counts as a change for the library's caches
            b->Rigid->setInterpolationWorldTransform(t);
            b->Motion->setWorldTransform(t);
        }
    }

    // A link as the passes read it: its bodies found, its anchors converted and its share of
    // the correction worked out once per step, not once per pass.
    struct LinkPass {
        Body* A;
        Body* B;
        btVector3 AnchorA;
        btVector3 AnchorB;
        btScalar MaxDistance;
        btScalar WeightA;  // inverse mass
        btScalar WeightB;
        btScalar Weight;  // both
        bool OffsetA;     // the body sits off its object's origin (see Body::Offset)
        bool OffsetB;
    };
    std::vector<LinkPass> LinkScratch;

    // The anchor in world space: the library body's pose is the object's when it has no offset.
    static btVector3 WorldPoint(const Body& b, bool offset, const btVector3& local) {
        return offset ? ObjectPose(b) * local : b.Rigid->getWorldTransform() * local;
    }

    void SolveLinks() {
        // Links whose bodies are out of the world, or both immovable, are left out: no pass
        // would move them.
        LinkScratch.clear();
        Joints.ForEach([&](JointHandle, Joint& j) {
            if (!j.IsLink)
                return;
            const LinkDef& l = j.Link;
            Body& a = Get(l.BodyA);
            Body& b = Get(l.BodyB);
            if (!a.InWorld || !b.InWorld)
                return;
            const btScalar wa = a.Rigid->getInvMass();
            const btScalar wb = b.Rigid->getInvMass();
            const btScalar w = wa + wb;
            if (w <= 0)
                return;
            LinkScratch.push_back({&a, &b, ToBt(l.AnchorA), ToBt(l.AnchorB), l.MaxDistance, wa, wb,
                                   w, HasOffset(a), HasOffset(b)});
        });
        if (LinkScratch.empty())
            return;
        const std::size_t count = LinkScratch.size();
        for (int pass = 0; pass < LINK_PASSES; ++pass) {
            bool forward = pass % 2 == 0;
            btScalar worst = 0;
            for (std::size_t n = 0; n < count; ++n) {
                const LinkPass& l = LinkScratch[forward ? n : count - 1 - n];
                Body& a = *l.A;
                Body& b = *l.B;
                btRigidBody& ra = *a.Rigid;
                btRigidBody& rb = *b.Rigid;
                const btScalar wa = l.WeightA;
                const btScalar wb = l.WeightB;
                const btScalar w = l.Weight;
                btVector3 pa = WorldPoint(a, l.OffsetA, l.AnchorA);
                btVector3 pb = WorldPoint(b, l.OffsetB, l.AnchorB);
                btVector3 delta = pb - pa;
                btScalar d = delta.length();
                if (d <= l.MaxDistance || d < btScalar(1e-6))
                    continue;
                btVector3 nrm = delta / d;
                btScalar c = d - l.MaxDistance;
                worst = std::max(worst, c);
                if (wa > 0)
                    MoveBy(a, nrm * (c * wa / w) * ra.getLinearFactor());
                if (wb > 0)
                    MoveBy(b, -nrm * (c * wb / w) * rb.getLinearFactor());
                btScalar separating = (rb.getLinearVelocity() - ra.getLinearVelocity()).dot(nrm);
                if (separating > 0) {
                    if (wa > 0)
                        ra.setLinearVelocity(ra.getLinearVelocity() +
                                             nrm * (separating * wa / w) * ra.getLinearFactor());
                    if (wb > 0)
                        rb.setLinearVelocity(rb.getLinearVelocity() -
                                             nrm * (separating * wb / w) * rb.getLinearFactor());
                }
            }
            if (worst < LINK_TOLERANCE)
                break;
        }
        FinishMoves();
    }

    btVector3 WorldAnchor(const Body& b, Vector3 local) const {
        return ObjectPose(b) * ToBt(local);
    }

    // Implicit spring-damper along the joint axis: solving for the impulse with the
    // end-of-step stretch and velocity keeps stiff springs and heavy balls stable at 50 Hz,
    // where an explicit force would overshoot and grow.
    void ApplySpring(const SpringJointDef& s, float dt) {
        if (!Valid(s.Body))
            return;
        Body& a = Get(s.Body);
        if (!a.InWorld)
            return;
        Body* c = nullptr;
        if (!s.Connected.IsNull()) {
            if (!Valid(s.Connected))
                return;
            c = &Get(s.Connected);
            if (!c->InWorld)
                return;
        }
        btRigidBody& ra = *a.Rigid;
        btVector3 pa = WorldAnchor(a, s.Anchor);
        btVector3 pb = c ? WorldAnchor(*c, s.ConnectedAnchor) : ToBt(s.ConnectedAnchor);
        btVector3 delta = pb - pa;
        btScalar d = delta.length();
        btScalar x;
        if (d > s.MaxDistance)
            x = d - s.MaxDistance;
        else if (d < s.MinDistance && d > btScalar(1e-6))
            x = d - s.MinDistance;
        else
            return;
        btVector3 n = delta / d;  // from the body's anchor toward the connected anchor
        btVector3 relA = pa - PullCentre(a);
        btVector3 va = ra.getVelocityInLocalPoint(relA);
        btVector3 vb(0, 0, 0);
        btVector3 relB(0, 0, 0);
        if (c) {
            relB = pb - PullCentre(*c);
            vb = c->Rigid->getVelocityInLocalPoint(relB);
        }
        btScalar rate = (vb - va).dot(n);  // d(distance)/dt
        auto inverseMass = [&](btRigidBody& r, const btVector3& rel) {
            if (r.getInvMass() == 0)
                return btScalar(0);
            btVector3 rn = rel.cross(n);
            return r.getInvMass() + rn.dot(r.getInvInertiaTensorWorld() * rn);
        };
        btScalar w = inverseMass(ra, relA) + (c ? inverseMass(*c->Rigid, relB) : btScalar(0));
        if (w <= 0)
            return;
        btScalar k = s.Spring;
        btScalar damper = s.Damper;
        btScalar impulse =
            dt * (k * x + (k * dt + damper) * rate) / (1 + w * dt * (k * dt + damper));
        if (impulse == 0)
            return;
        if (ra.getInvMass() > 0) {
            ra.activate(true);
            ra.applyImpulse(n * impulse, relA);
        }
        if (c && c->Rigid->getInvMass() > 0) {
            c->Rigid->activate(true);
            c->Rigid->applyImpulse(-n * impulse, relB);
        }
    }

    void PreStep(float dt) {
        Joints.ForEach([&](JointHandle, Joint& j) {
            if (!j.IsLink)
                ApplySpring(j.Spring, dt);
        });
        // Only the bodies in the world that can move: static ones keep a zero velocity, and
        // the level's geometry costs the step nothing here.
        btAlignedObjectArray<btRigidBody*>& moving = World->getNonStaticRigidBodies();
        for (int i = 0; i < moving.size(); ++i) {
            Body* b = static_cast<Body*>(moving[i]->getUserPointer());
            btRigidBody& r = *b->Rigid;
            if (b->Def.Type == BodyType::Dynamic) {
                btVector3 v = r.getLinearVelocity();
                if (!b->PendingAcceleration.isZero()) {
                    v += b->PendingAcceleration * r.getLinearFactor() * dt;
                    b->PendingAcceleration.setZero();
                    r.activate(true);
                }
                if (b->Def.Drag > 0)
                    v /= (1 + b->Def.Drag * dt);
                r.setLinearVelocity(v);
                if (b->Def.AngularDrag > 0)
                    r.setAngularVelocity(r.getAngularVelocity() / (1 + b->Def.AngularDrag * dt));
                b->PreStepVelocity = v;
            } else if (b->Def.Type == BodyType::Kinematic) {
                btTransform target;
                b->Motion->getWorldTransform(target);
                b->PreStepVelocity = (target.getOrigin() - r.getWorldTransform().getOrigin()) / dt;
            }
        }
    }

    void CollectEvents() {
        CollisionEvents.clear();
        TriggerEvents.clear();
        NextTouching.Clear();
        NextApproaching.Clear();
        int count = Dispatcher->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = Dispatcher->getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0)
                continue;
            const btCollisionObject* oa = m->getBody0();
            const btCollisionObject* ob = m->getBody1();
            BodyHandle ha = HandleOf(oa);
            BodyHandle hb = HandleOf(ob);
            std::uint64_t key = PairKey(ha.Index, hb.Index);
            if (NextTouching.Contains(key))
                continue;  // a second manifold of a pair already handled in this step
            // A touch that goes on only carries over: most pairs of a crowd are these, and
            // nothing else about them is needed.
            if (Touching.Contains(key)) {
                NextTouching.Insert(key, {});
                continue;
            }
            int deepest = 0;
            for (int p = 1; p < points; ++p)
                if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance())
                    deepest = p;
            const btManifoldPoint& pt = m->getContactPoint(deepest);
            const Body& ba = Get(ha);
            const Body& bb = Get(hb);
            btVector3 lowMinusHigh = ha.Index < hb.Index ? ba.PreStepVelocity - bb.PreStepVelocity
                                                         : bb.PreStepVelocity - ba.PreStepVelocity;
            if (const btVector3* seen = Approaching.Find(key))
                lowMinusHigh = *seen;
            if (pt.getDistance() > ENTER_DISTANCE) {
                NextApproaching.Insert(key, lowMinusHigh);
                continue;
            }
            NextTouching.Insert(key, {});
            if (ba.Def.IsTrigger && bb.Def.IsTrigger)
                continue;
            // Compound children report their index; a lone shape reports -1.
            int shapeA = std::max(pt.m_index0, 0);
            int shapeB = std::max(pt.m_index1, 0);
            if (ba.Def.IsTrigger) {
                TriggerEvents.push_back({ha, hb, shapeB});
            } else if (bb.Def.IsTrigger) {
                TriggerEvents.push_back({hb, ha, shapeA});
            } else {
                CollisionEnter e;
                e.A = ha;
                e.B = hb;
                e.RelativeVelocity = FromBt(ha.Index < hb.Index ? lowMinusHigh : -lowMinusHigh);
                e.Point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5);
                // The manifold normal points from body1 toward body0.
                e.Normal = FromBt(pt.m_normalWorldOnB);
                e.ShapeA = shapeA;
                e.ShapeB = shapeB;
                CollisionEvents.push_back(e);
            }
        }
        Touching.Swap(NextTouching);
        Approaching.Swap(NextApproaching);
    }
};

PhysicsWorld::PhysicsWorld(const WorldDef& def) : _impl(std::make_unique<Impl>(def)) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyHandle PhysicsWorld::CreateBody(const BodyDef& def) {
    ValidateBody(def);
    auto& I = *_impl;
    auto body = std::make_unique<Impl::Body>();
    body->Def = def;
    I.BuildShape(*body);
    body->Motion = std::make_unique<btDefaultMotionState>(
        Impl::LibraryPose(*body, def.Position, def.Rotation));
    btRigidBody::btRigidBodyConstructionInfo info(def.Type == BodyType::Dynamic ? def.Mass : 0,
                                                  body->Motion.get(), body->Shape);
    info.m_friction = def.Friction;
    info.m_restitution = def.Restitution;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    body->Rigid = std::make_unique<btRigidBody>(info);
    I.ApplyMassAndType(*body);

    Impl::Body& made = *body;
    BodyHandle handle = I.Bodies.Adopt(std::move(body));
    made.Rigid->setUserIndex(int(handle.Index));
    made.Rigid->setUserIndex2(int(handle.Generation));
    made.Rigid->setUserPointer(&made);
    made.Rigid->setUserIndex3(def.CollisionGroup);
    I.AddToWorld(made);
    return handle;
}

void PhysicsWorld::DestroyBody(BodyHandle h) {
    auto& I = *_impl;
    if (!I.Valid(h))
        return;
    std::vector<JointHandle> attached;
    I.Joints.ForEach([&](JointHandle jh, const Impl::Joint& j) {
        if (j.IsLink ? (j.Link.BodyA == h || j.Link.BodyB == h)
                     : (j.Spring.Body == h || j.Spring.Connected == h))
            attached.push_back(jh);
    });
    for (JointHandle jh : attached)
        DestroyJoint(jh);
    I.RemoveFromWorld(h.Index, I.Get(h));
    I.ForgetPairs(h.Index);
    std::erase(I.ProjectedBodies, &I.Get(h));
    I.Bodies.Erase(h);
}

bool PhysicsWorld::IsValid(BodyHandle h) const {
    return _impl->Valid(h);
}
std::size_t PhysicsWorld::BodyCount() const {
    return _impl->Bodies.Count();
}

Vector3 PhysicsWorld::GetPosition(BodyHandle h) const {
    const auto& b = _impl->Get(h);
    if (b.Def.Type == BodyType::Kinematic)
        return FromBt(Impl::TargetPose(b).getOrigin());
    return FromBt(Impl::ObjectPose(b).getOrigin());
}

Quaternion PhysicsWorld::GetRotation(BodyHandle h) const {
    const auto& b = _impl->Get(h);
    if (b.Def.Type == BodyType::Kinematic)
        return FromBt(Impl::TargetPose(b).getRotation());
    return FromBt(Impl::ObjectPose(b).getRotation());
}

void PhysicsWorld::GetPose(BodyHandle h, Vector3& position, Quaternion& rotation) const {
    const auto& b = _impl->Get(h);
    const btTransform t =
        b.Def.Type == BodyType::Kinematic ? Impl::TargetPose(b) : Impl::ObjectPose(b);
    position = FromBt(t.getOrigin());
    rotation = FromBt(t.getRotation());
}

void PhysicsWorld::SetPose(BodyHandle h, Vector3 position, Quaternion rotation) {
    if (!Finite(position) || !Finite(rotation))
        Fail("SetPose needs a finite pose");
    auto& I = *_impl;
    auto& b = I.Get(h);
    btTransform t = Impl::LibraryPose(b, position, rotation);
    b.Def.Position = position;
    b.Def.Rotation = rotation;
    b.Motion->setWorldTransform(t);
    if (b.Def.Type == BodyType::Kinematic)
        return;  // the step sweeps the body to the new pose
    b.Rigid->setWorldTransform(t);
    b.Rigid->setInterpolationWorldTransform(t);
    if (!b.InWorld)
        return;
    // A woken body's bounds are refreshed by the step, which is the only reader of them;
    // a static body's are refreshed only here.
    if (b.Def.Type == BodyType::Dynamic)
        b.Rigid->activate(true);
    else
        I.World->updateSingleAabb(b.Rigid.get());
}

void PhysicsWorld::Teleport(BodyHandle h, Vector3 position, Quaternion rotation) {
    if (!Finite(position) || !Finite(rotation))
        Fail("Teleport needs a finite pose");
    auto& I = *_impl;
    auto& b = I.Get(h);
    if (b.Def.Type != BodyType::Kinematic) {
        SetPose(h, position, rotation);
        return;
    }
    btTransform t = Impl::LibraryPose(b, position, rotation);
    b.Def.Position = position;
    b.Def.Rotation = rotation;
    b.Motion->setWorldTransform(t);
    b.Rigid->setWorldTransform(t);
    b.Rigid->setInterpolationWorldTransform(t);
    if (b.InWorld)
        I.World->updateSingleAabb(b.Rigid.get());
}

Vector3 PhysicsWorld::GetVelocity(BodyHandle h) const {
    const auto& b = _impl->Get(h);
    if (b.Def.Type != BodyType::Dynamic)
        return Vector3::Zero();
    return FromBt(b.Rigid->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyHandle h, Vector3 v) {
    if (!Finite(v))
        Fail("SetVelocity needs a finite velocity");
    auto& b = _impl->Get(h);
    if (b.Def.Type != BodyType::Dynamic)
        return;
    b.Rigid->setLinearVelocity(ToBt(v) * b.Rigid->getLinearFactor());
    b.Rigid->activate(true);
}

Vector3 PhysicsWorld::GetAngularVelocity(BodyHandle h) const {
    const auto& b = _impl->Get(h);
    if (b.Def.Type != BodyType::Dynamic)
        return Vector3::Zero();
    return FromBt(b.Rigid->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyHandle h, Vector3 v) {
    if (!Finite(v))
        Fail("SetAngularVelocity needs a finite velocity");
    auto& b = _impl->Get(h);
    if (b.Def.Type != BodyType::Dynamic)
        return;
    b.Rigid->setAngularVelocity(ToBt(v) * b.Rigid->getAngularFactor());
    b.Rigid->activate(true);
}

void PhysicsWorld::AddForce(BodyHandle h, Vector3 force, ForceMode mode) {
    if (!Finite(force))
        Fail("AddForce needs a finite vector");
    auto& b = _impl->Get(h);
    if (b.Def.Type != BodyType::Dynamic)
        return;
    btRigidBody& r = *b.Rigid;
    btVector3 f = ToBt(force);
    btScalar invMass = btScalar(1) / b.Def.Mass;
    switch (mode) {
        case ForceMode::Force:
            b.PendingAcceleration += f * invMass;
            break;
        case ForceMode::Acceleration:
            b.PendingAcceleration += f;
            break;
        case ForceMode::Impulse:
            r.setLinearVelocity(r.getLinearVelocity() + f * invMass * r.getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            r.setLinearVelocity(r.getLinearVelocity() + f * r.getLinearFactor());
            break;
    }
    r.activate(true);
}

BodyType PhysicsWorld::GetType(BodyHandle h) const {
    return _impl->Get(h).Def.Type;
}

void PhysicsWorld::SetType(BodyHandle h, BodyType type) {
    auto& I = *_impl;
    auto& b = I.Get(h);
    if (b.Def.Type == type)
        return;
    // Keep the pose the body has now (a kinematic body's pending target counts as its pose).
    Vector3 p = GetPosition(h);
    Quaternion q = GetRotation(h);
    I.Reconfigure(h, false, [&](Impl::Body& body) {
        body.Def.Type = type;
        btTransform t = Impl::LibraryPose(body, p, q);
        body.Rigid->setWorldTransform(t);
        body.Rigid->setInterpolationWorldTransform(t);
        body.Motion->setWorldTransform(t);
        body.Rigid->setLinearVelocity(btVector3(0, 0, 0));
        body.Rigid->setAngularVelocity(btVector3(0, 0, 0));
        body.PendingAcceleration.setZero();
    });
    if (Impl::ShapeOutOfDate(b))
        I.Reshape(h);
}

float PhysicsWorld::GetMass(BodyHandle h) const {
    return _impl->Get(h).Def.Mass;
}
void PhysicsWorld::SetMass(BodyHandle h, float mass) {
    ValidateMass(mass);
    auto& b = _impl->Get(h);
    b.Def.Mass = mass;
    if (b.Def.Type == BodyType::Dynamic) {
        b.Rigid->setMassProps(mass, _impl->Inertia(b));
        b.Rigid->updateInertiaTensor();
        _impl->ApplyFactors(b);
    }
}
float PhysicsWorld::GetDrag(BodyHandle h) const {
    return _impl->Get(h).Def.Drag;
}
void PhysicsWorld::SetDrag(BodyHandle h, float drag) {
    ValidateDrag(drag, "Drag");
    _impl->Get(h).Def.Drag = drag;
}
float PhysicsWorld::GetAngularDrag(BodyHandle h) const {
    return _impl->Get(h).Def.AngularDrag;
}
void PhysicsWorld::SetAngularDrag(BodyHandle h, float angularDrag) {
    ValidateDrag(angularDrag, "AngularDrag");
    _impl->Get(h).Def.AngularDrag = angularDrag;
}
bool PhysicsWorld::GetUseGravity(BodyHandle h) const {
    return _impl->Get(h).Def.UseGravity;
}
void PhysicsWorld::SetUseGravity(BodyHandle h, bool useGravity) {
    auto& b = _impl->Get(h);
    b.Def.UseGravity = useGravity;
    _impl->ApplyGravityFlag(b);
    b.Rigid->activate(true);
}
std::uint32_t PhysicsWorld::GetConstraints(BodyHandle h) const {
    return _impl->Get(h).Def.Constraints;
}
void PhysicsWorld::SetConstraints(BodyHandle h, std::uint32_t flags) {
    if ((flags & ~Freeze::ALL) != 0)
        Fail("Constraints has unknown flags");
    auto& b = _impl->Get(h);
    b.Def.Constraints = flags;
    _impl->ApplyFactors(b);
    if (Impl::ShapeOutOfDate(b))
        _impl->Reshape(h);
}
bool PhysicsWorld::IsTrigger(BodyHandle h) const {
    return _impl->Get(h).Def.IsTrigger;
}
void PhysicsWorld::SetTrigger(BodyHandle h, bool isTrigger) {
    if (_impl->Get(h).Def.IsTrigger == isTrigger)
        return;
    // Touching as a solid and overlapping as a trigger are different contacts: start afresh.
    _impl->Reconfigure(h, true, [&](Impl::Body& b) { b.Def.IsTrigger = isTrigger; });
    if (Impl::ShapeOutOfDate(_impl->Get(h)))
        _impl->Reshape(h);
}
int PhysicsWorld::GetCollisionGroup(BodyHandle h) const {
    return _impl->Get(h).Def.CollisionGroup;
}
void PhysicsWorld::SetCollisionGroup(BodyHandle h, int group) {
    if (_impl->Get(h).Def.CollisionGroup == group)
        return;
    // Pairs are judged when they are made: leaving the world and coming back drops the pairs
    // the new group forbids and lets the broadphase find the ones it allows.
    _impl->Reconfigure(h, true, [&](Impl::Body& b) {
        b.Def.CollisionGroup = group;
        b.Rigid->setUserIndex3(group);
    });
}
void PhysicsWorld::SetShapes(BodyHandle h, const std::vector<ShapeDef>& shapes) {
    ValidateShapes(shapes);
    _impl->Get(h).Def.Shapes = shapes;
    _impl->Reshape(h);
}
bool PhysicsWorld::IsAwake(BodyHandle h) const {
    const auto& b = _impl->Get(h);
    return b.InWorld && b.Def.Type != BodyType::Static && (b.Rigid->isActive() || b.Projected);
}
bool PhysicsWorld::IsEnabled(BodyHandle h) const {
    return _impl->Get(h).Enabled;
}
void PhysicsWorld::SetEnabled(BodyHandle h, bool enabled) {
    auto& I = *_impl;
    auto& b = I.Get(h);
    if (b.Enabled == enabled)
        return;
    b.Enabled = enabled;
    if (enabled)
        I.AddToWorld(b);
    else
        I.RemoveFromWorld(h.Index, b);
}
std::uint64_t PhysicsWorld::GetUserData(BodyHandle h) const {
    return _impl->Get(h).Def.UserData;
}

JointHandle PhysicsWorld::CreateSpringJoint(const SpringJointDef& def) {
    auto& I = *_impl;
    ValidateSpring(def);
    I.Get(def.Body);
    if (!def.Connected.IsNull())
        I.Get(def.Connected);
    if (def.Body == def.Connected)
        Fail("spring joint connects a body to itself");
    auto joint = std::make_unique<Impl::Joint>();
    joint->Spring = def;
    return I.Joints.Adopt(std::move(joint));
}

void PhysicsWorld::SetSpringJoint(JointHandle h, const SpringJointDef& def) {
    auto& I = *_impl;
    auto& j = I.Get(h);
    if (j.IsLink)
        Fail("SetSpringJoint on a rope link");
    ValidateSpring(def);
    I.Get(def.Body);
    if (!def.Connected.IsNull())
        I.Get(def.Connected);
    if (def.Body == def.Connected)
        Fail("spring joint connects a body to itself");
    j.Spring = def;
}

SpringJointDef PhysicsWorld::GetSpringJoint(JointHandle h) const {
    auto& j = _impl->Get(h);
    if (j.IsLink)
        Fail("GetSpringJoint on a rope link");
    return j.Spring;
}

JointHandle PhysicsWorld::CreateLink(const LinkDef& def) {
    auto& I = *_impl;
    if (!Finite(def.AnchorA) || !Finite(def.AnchorB))
        Fail("link anchors must be finite");
    if (!Finite(def.MaxDistance) || def.MaxDistance < 0)
        Fail("link MaxDistance must be zero or positive");
    auto& a = I.Get(def.BodyA);
    auto& b = I.Get(def.BodyB);
    if (def.BodyA == def.BodyB)
        Fail("link connects a body to itself");
    auto joint = std::make_unique<Impl::Joint>();
    joint->IsLink = true;
    joint->Link = def;
    a.Rigid->setIgnoreCollisionCheck(b.Rigid.get(), true);
    b.Rigid->setIgnoreCollisionCheck(a.Rigid.get(), true);
    return I.Joints.Adopt(std::move(joint));
}

void PhysicsWorld::DestroyJoint(JointHandle h) {
    auto& I = *_impl;
    if (!I.Valid(h))
        return;
    const Impl::Joint& joint = I.Get(h);
    if (joint.IsLink) {
        const LinkDef& l = joint.Link;
        if (I.Valid(l.BodyA) && I.Valid(l.BodyB)) {
            I.Get(l.BodyA).Rigid->setIgnoreCollisionCheck(I.Get(l.BodyB).Rigid.get(), false);
            I.Get(l.BodyB).Rigid->setIgnoreCollisionCheck(I.Get(l.BodyA).Rigid.get(), false);
        }
    }
    I.Joints.Erase(h);
}

bool PhysicsWorld::IsValid(JointHandle h) const {
    return _impl->Valid(h);
}

void PhysicsWorld::Step(float dt) {
    if (!Finite(dt) || dt <= 0)
        Fail("Step needs a positive time step");
    auto& I = *_impl;
    for (Impl::Body* b : I.ProjectedBodies)
        b->Projected = false;
    I.ProjectedBodies.clear();
    I.PreStep(dt);
    // No sub-stepping here: the caller already runs fixed steps.
    I.World->stepSimulation(dt, 0, dt);
    I.SolveLinks();
    I.CollectEvents();
}

const std::vector<CollisionEnter>& PhysicsWorld::CollisionEnters() const {
    return _impl->CollisionEvents;
}
const std::vector<TriggerEnter>& PhysicsWorld::TriggerEnters() const {
    return _impl->TriggerEvents;
}
Vector3 PhysicsWorld::GetGravity() const {
    return _impl->Def.Gravity;
}

}  // namespace engine::physics::world
