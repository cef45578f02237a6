#include "engine/physics/components/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/physics/components/CapsuleCollider.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/physics/components/RopeLink.h"
#include "engine/physics/components/SphereCollider.h"
#include "engine/physics/components/SpringJoint.h"

using engine::core::ErrorPrefix;

namespace engine::physics::components {

using core::Quaternion;
using core::Ref;
using core::Vector3;
using engine::core::Log;

namespace {

// Metres a kinematic body's transform may move within one fixed step (100 m/s) and still be
// swept there; a longer move is a teleport.
constexpr float KINEMATIC_JUMP = 2.0f;

bool SameShape(const world::ShapeDef& a, const world::ShapeDef& b) {
    return a.Type == b.Type && a.Center == b.Center && a.Rotation == b.Rotation &&
           a.HalfExtents == b.HalfExtents && a.Radius == b.Radius && a.Height == b.Height;
}
bool SameShapes(const std::vector<world::ShapeDef>& a, const std::vector<world::ShapeDef>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameShape(a[i], b[i]))
            return false;
    return true;
}
bool SameSpring(const world::SpringJointDef& a, const world::SpringJointDef& b) {
    return a.Body == b.Body && a.Connected == b.Connected && a.Anchor == b.Anchor &&
           a.ConnectedAnchor == b.ConnectedAnchor && a.Spring == b.Spring && a.Damper == b.Damper &&
           a.MinDistance == b.MinDistance && a.MaxDistance == b.MaxDistance;
}

std::string PathOf(const scene::GameObject& o) {
    std::string path = o.Name();
    for (const scene::Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

// Fires one stream, keeping a faulty handler from taking the other events with it.
template <class E>
void FireSafely(const rx::Subject<E>& stream, const E& event, const char* what) {
    try {
        stream.OnNext(event);
    } catch (const std::exception& e) {
        Log::Error(ErrorPrefix<PhysicsSystem>() + what + " handler failed: " + e.what());
    }
}

}  // namespace

struct PhysicsSystem::Impl final : scene::IComponentListener {
    enum class Kind { Rigidbody, Static, Trigger };

    struct BodyBinding {
        Kind Type = Kind::Static;
        Ref<Rigidbody> Body;                 // Kind::Rigidbody
        Ref<Collider> Single;                // Kind::Static and Kind::Trigger
        std::vector<Ref<Collider>> Members;  // Kind::Rigidbody: one per shape, in shape order
        std::vector<world::ShapeDef> Shapes;
        world::BodyHandle Handle;
        Vector3 WrittenPosition;
        Quaternion WrittenRotation;
        // Kind::Static and Kind::Trigger: the collider's transform, watched while bound so a
        // move by code is heard of without looking at every static collider each step.
        scene::Transform* Watched = nullptr;
        // Kind::Rigidbody: the change counts of the transforms its pose and shapes are taken
        // from (see Placement) when the world last matched them; a step in which they are
        // the same has nothing to push.
        std::uint64_t SyncedChanges = NOT_SYNCED;
        int Depth = 0;        // in the hierarchy, as of the last full look
        bool Write = false;   // WriteBack's scratch: written in this step
        bool Asleep = false;  // WriteBack's scratch
        bool Seen = false;
    };
    static constexpr std::uint64_t NOT_SYNCED = ~std::uint64_t(0);
    struct JointBinding {
        Ref<scene::Component> Owner;  // a RopeLink when IsLink, else a SpringJoint
        bool IsLink = false;
        // The Rigidbody on the owner's object, as the last full look found it (components come
        // and go only through a full look).
        Ref<Rigidbody> OwnBody;
        world::JointHandle Handle;
        world::SpringJointDef Spring;
        world::LinkDef Link;
        bool Seen = false;
    };

    scene::SceneManager& Scenes;
    world::PhysicsWorld World;
    float Accumulated = 0;
    std::unordered_map<int, BodyBinding> Bodies;   // by Rigidbody or collider instance id
    std::unordered_map<int, JointBinding> Joints;  // by joint component instance id
    std::vector<std::string> Reported;             // setup errors already logged
    // Watched transforms -> the keys of the bindings that follow them.
    std::unordered_map<const scene::Transform*, std::vector<int>> Followers;
    // A physics component was enabled or disabled, or the hierarchy changed, since the last
    // full look: the next step rebuilds the bindings from the registry's lists.
    bool Rebuild = true;
    std::uint64_t HierarchySeen = 0;
    // Scratch space reused every step.
    std::vector<world::ShapeDef> ShapeScratch;
    // The Kind::Rigidbody bindings, so a step walks the bodies without the level's static
    // colliders. Only FullSync creates or removes those bindings; it refills both lists.
    std::vector<BodyBinding*> Rigid;
    // The same in the order their poses are written back: parents before children (by depth),
    // then by body.
    std::vector<BodyBinding*> WriteOrder;
    std::vector<scene::Transform*> MovedScratch;
    std::vector<const scene::Transform*> Written;  // sorted, when a body is asleep

    Impl(scene::SceneManager& scenes, const world::WorldDef& def) : Scenes(scenes), World(def) {
        scene::ComponentRegistry& registry = Scenes.Components();
        registry.AddListener<Rigidbody>(*this);
        registry.AddListener<Collider>(*this);
        registry.AddListener<SpringJoint>(*this);
        registry.AddListener<RopeLink>(*this);
        HierarchySeen = registry.HierarchyVersion();
    }

    ~Impl() override {
        Scenes.Components().RemoveListener(*this);
        for (auto& [key, b] : Bodies) {
            StopFollowing(key, b);
            if (auto* rb = b.Body.Get()) {
                rb->_world = nullptr;
                rb->_body = {};
            }
        }
    }

    void OnComponentEnabled(scene::Component&) override { Rebuild = true; }
    // Told while the component and its object are whole: a static or trigger binding stops
    // watching now, as its transform may be gone by the next step.
    void OnComponentDisabled(scene::Component& c) override {
        Rebuild = true;
        auto it = Bodies.find(c.InstanceId());
        if (it != Bodies.end() && it->second.Type != Kind::Rigidbody)
            StopFollowing(it->first, it->second);
    }

    void Follow(int key, BodyBinding& b, scene::Transform& t) {
        if (b.Watched == &t)
            return;
        StopFollowing(key, b);
        t.WatchPlacement();
        b.Watched = &t;
        Followers[&t].push_back(key);
    }
    void StopFollowing(int key, BodyBinding& b) {
        if (!b.Watched)
            return;
        auto it = Followers.find(b.Watched);
        if (it != Followers.end()) {
            std::erase(it->second, key);
            if (it->second.empty())
                Followers.erase(it);
        }
        b.Watched->UnwatchPlacement();
        b.Watched = nullptr;
    }

    void ReportOnce(const std::string& text) {
        for (const auto& r : Reported)
            if (r == text)
                return;
        Reported.push_back(text);
        Log::Error(text);
    }

    BodyBinding* BindingOf(world::BodyHandle h) {
        if (!World.IsValid(h))
            return nullptr;
        auto it = Bodies.find(int(World.GetUserData(h)));
        return it == Bodies.end() || !(it->second.Handle == h) ? nullptr : &it->second;
    }

    // The collider of a binding that touched, by shape index.
    Collider* ColliderOf(BodyBinding& b, int shape) {
        if (b.Type != Kind::Rigidbody)
            return b.Single.Get();
        if (shape >= 0 && std::size_t(shape) < b.Members.size())
            return b.Members[std::size_t(shape)].Get();
        return b.Members.empty() ? nullptr : b.Members.front().Get();
    }

    void Unbind(int key, BodyBinding& b) {
        StopFollowing(key, b);
        World.DestroyBody(b.Handle);
        if (auto* rb = b.Body.Get()) {
            rb->_world = nullptr;
            rb->_body = {};
        }
    }

    // The collider's shape in the body's frame, composed from the local placements between
    // them (not from world poses, whose rounding would change a little every step as the
    // body turns and make the shape look edited).
    static world::ShapeDef ShapeIn(const Collider& c, const scene::Transform& frame) {
        const scene::Transform& t = c.GetTransform();
        world::ShapeDef s = c.Shape(t.LossyScale());
        Vector3 center = c.Center();
        Quaternion rotation = s.Rotation;
        for (const scene::Transform* at = &t; at && at != &frame; at = at->Parent()) {
            center = at->LocalPosition() +
                     at->LocalRotation() * Vector3::Scale(at->LocalScale(), center);
            rotation = at->LocalRotation() * rotation;
        }
        s.Center = Vector3::Scale(frame.LossyScale(), center);
        s.Rotation = rotation;
        return s;
    }

    // A joint anchor given in an object's local space, in its body's frame (which has the
    // object's position and rotation but no scale).
    static Vector3 InBodyFrame(const scene::Transform& t, Vector3 local) {
        return Vector3::Scale(t.LossyScale(), local);
    }

    void Teleport(BodyBinding& b, const scene::Transform& t) {
        Vector3 p = t.Position();
        Quaternion q = t.Rotation();
        if (p == b.WrittenPosition && q == b.WrittenRotation)
            return;
        World.SetPose(b.Handle, p, q);
        b.WrittenPosition = p;
        b.WrittenRotation = q;
    }

    void SyncRigidbody(Rigidbody& rb, const std::vector<Collider*>& members) {
        const int key = rb.InstanceId();
        const scene::Transform& frame = rb.GetTransform();
        std::vector<world::ShapeDef> shapes;
        std::vector<Ref<Collider>> refs;
        for (Collider* c : members) {
            shapes.push_back(ShapeIn(*c, frame));
            refs.push_back(c->SelfRef<Collider>());
        }
        auto it = Bodies.find(key);
        if (it != Bodies.end() && it->second.Type != Kind::Rigidbody) {
            Unbind(it->first, it->second);
            Bodies.erase(it);
            it = Bodies.end();
        }
        if (it == Bodies.end()) {
            world::BodyDef d;
            d.Type = rb._isKinematic ? world::BodyType::Kinematic : world::BodyType::Dynamic;
            d.Position = frame.Position();
            d.Rotation = frame.Rotation();
            d.Mass = rb._mass;
            d.Drag = rb._drag;
            d.AngularDrag = rb._angularDrag;
            d.UseGravity = rb._useGravity;
            d.Constraints = rb._constraints;
            d.CollisionGroup = rb._collisionGroup;
            d.Shapes = shapes;
            if (!members.empty()) {
                d.Friction = members.front()->Friction();
                d.Restitution = members.front()->Bounciness();
            }
            d.UserData = std::uint64_t(key);
            world::BodyHandle h;
            try {
                h = World.CreateBody(d);
            } catch (const std::exception& e) {
                ReportOnce(ErrorPrefix<PhysicsSystem>() + PathOf(rb.GetGameObject()) +
                           ": Rigidbody not simulated: " + e.what());
                return;
            }
            BodyBinding b;
            b.Type = Kind::Rigidbody;
            b.Body = rb.SelfRef<Rigidbody>();
            b.Members = std::move(refs);
            b.Shapes = std::move(shapes);
            b.Handle = h;
            b.WrittenPosition = d.Position;
            b.WrittenRotation = d.Rotation;
            b.Seen = true;
            rb._world = &World;
            rb._body = h;
            if (rb._velocityWritten) {
                World.SetVelocity(h, rb._pendingVelocity);
                World.SetAngularVelocity(h, rb._pendingAngularVelocity);
            }
            if (!(rb._pendingAcceleration == Vector3::Zero()))
                World.AddForce(h, rb._pendingAcceleration, world::ForceMode::Acceleration);
            rb._pendingVelocity = rb._pendingAngularVelocity = rb._pendingAcceleration = {};
            rb._velocityWritten = false;
            b.SyncedChanges = Placement(rb, b.Members);
            Bodies.emplace(key, std::move(b));
            return;
        }
        BodyBinding& b = it->second;
        b.Seen = true;
        UpdateShapes(b, std::move(shapes), rb.GetGameObject());
        b.Members = std::move(refs);
        PushPose(rb, b);
        b.SyncedChanges = Placement(rb, b.Members);
    }

    // The sum of the change counts of every transform a body's pose and shapes are read from:
    // its own with its ancestors, and each collider's with theirs (a collider's edits count on
    // its transform). The counts only grow, so an equal sum means none of them changed.
    // NOT_SYNCED when a collider is gone.
    static std::uint64_t Placement(const Rigidbody& rb, const std::vector<Ref<Collider>>& members) {
        std::uint64_t sum = rb.GetTransform().ChainChangeCount();
        for (const Ref<Collider>& m : members) {
            const Collider* c = m.Get();
            if (!c)
                return NOT_SYNCED;
            sum += c->GetTransform().ChainChangeCount();
        }
        return sum;
    }

    void PushPose(Rigidbody& rb, BodyBinding& b) {
        const scene::Transform& frame = rb.GetTransform();
        if (rb._isKinematic) {
            // Kinematic bodies are swept to their transform every step, pushing what is in the
            // way; a jump too far for any motion (a body placed elsewhere) is a teleport, which
            // would otherwise hit whatever is at the new place at hundreds of metres a second.
            if (Vector3::Distance(frame.Position(), b.WrittenPosition) > KINEMATIC_JUMP)
                World.Teleport(b.Handle, frame.Position(), frame.Rotation());
            else
                World.SetPose(b.Handle, frame.Position(), frame.Rotation());
            b.WrittenPosition = frame.Position();
            b.WrittenRotation = frame.Rotation();
        } else {
            Teleport(b, frame);
        }
    }

    // A body whose colliders changed (resized, added, removed) is rebuilt in place; a shape the
    // world refuses is reported once and the binding remembers the request either way.
    void UpdateShapes(BodyBinding& b, std::vector<world::ShapeDef> shapes,
                      const scene::GameObject& object) {
        if (SameShapes(shapes, b.Shapes))
            return;
        try {
            World.SetShapes(b.Handle, shapes);
        } catch (const std::exception& e) {
            ReportOnce(ErrorPrefix<PhysicsSystem>() + PathOf(object) +
                       ": collider shape refused: " + e.what());
        }
        b.Shapes = std::move(shapes);
    }

    void SyncSingle(Collider& c) {
        const int key = c.InstanceId();
        const Kind kind = c.IsTrigger() ? Kind::Trigger : Kind::Static;
        const scene::Transform& t = c.GetTransform();
        std::vector<world::ShapeDef> shapes{c.Shape(t.LossyScale())};
        auto it = Bodies.find(key);
        if (it != Bodies.end() && it->second.Type != kind) {
            Unbind(it->first, it->second);
            Bodies.erase(it);
            it = Bodies.end();
        }
        if (it == Bodies.end()) {
            world::BodyDef d;
            d.Type = kind == Kind::Trigger ? world::BodyType::Kinematic : world::BodyType::Static;
            d.IsTrigger = kind == Kind::Trigger;
            d.Position = t.Position();
            d.Rotation = t.Rotation();
            d.Shapes = shapes;
            d.Friction = c.Friction();
            d.Restitution = c.Bounciness();
            d.UserData = std::uint64_t(key);
            world::BodyHandle h;
            try {
                h = World.CreateBody(d);
            } catch (const std::exception& e) {
                ReportOnce(ErrorPrefix<PhysicsSystem>() + PathOf(c.GetGameObject()) +
                           ": collider not simulated: " + e.what());
                return;
            }
            BodyBinding b;
            b.Type = kind;
            b.Single = c.SelfRef<Collider>();
            b.Shapes = std::move(shapes);
            b.Handle = h;
            b.WrittenPosition = d.Position;
            b.WrittenRotation = d.Rotation;
            b.Seen = true;
            Follow(key, Bodies.emplace(key, std::move(b)).first->second,
                   const_cast<scene::Transform&>(t));
            return;
        }
        BodyBinding& b = it->second;
        b.Seen = true;
        Follow(key, b, const_cast<scene::Transform&>(t));
        UpdateShapes(b, std::move(shapes), c.GetGameObject());
        Teleport(b, t);
    }

    // The body this system simulates a Rigidbody with, kept on the component while bound.
    world::BodyHandle HandleOfBody(const Rigidbody* rb) const {
        return rb && rb->_world == &World ? rb->_body : world::BodyHandle{};
    }

    static void KeepOwnBody(JointBinding& binding, Rigidbody& own) {
        if (binding.OwnBody.Get() != &own)
            binding.OwnBody = own.SelfRef<Rigidbody>();
    }

    // `own`: the Rigidbody on the joint's object (null: none).
    void SyncSpring(SpringJoint& j, Rigidbody* own) {
        world::SpringJointDef d;
        if (!own) {
            ReportOnce(ErrorPrefix<PhysicsSystem>() + PathOf(j.GetGameObject()) +
                       ": SpringJoint needs a Rigidbody on its object");
            return;
        }
        d.Body = HandleOfBody(own);
        Rigidbody* other = j.ConnectedBody();
        d.Connected = HandleOfBody(other);
        if (d.Body.IsNull() || (other && d.Connected.IsNull()))
            return;  // a body is not simulated (yet): no joint this step
        d.Anchor = InBodyFrame(j.GetTransform(), j.Anchor());
        d.ConnectedAnchor =
            other ? InBodyFrame(other->GetTransform(), j.ConnectedAnchor()) : j.ConnectedAnchor();
        d.Spring = j.Spring();
        d.Damper = j.Damper();
        d.MinDistance = j.MinDistance();
        d.MaxDistance = j.MaxDistance();
        auto& binding = Joints[j.InstanceId()];
        binding.Seen = true;
        binding.IsLink = false;
        KeepOwnBody(binding, *own);
        try {
            if (!World.IsValid(binding.Handle)) {
                binding.Owner = j.SelfRef<scene::Component>();
                binding.Handle = World.CreateSpringJoint(d);
            } else if (!SameSpring(d, binding.Spring)) {
                World.SetSpringJoint(binding.Handle, d);
            }
            binding.Spring = d;
        } catch (const std::exception& e) {
            ReportOnce(ErrorPrefix<PhysicsSystem>() + PathOf(j.GetGameObject()) +
                       ": SpringJoint not simulated: " + e.what());
        }
    }

    void SyncLink(RopeLink& j, Rigidbody* own) {
        world::LinkDef d;
        if (!own) {
            ReportOnce(ErrorPrefix<PhysicsSystem>() + PathOf(j.GetGameObject()) +
                       ": RopeLink needs a Rigidbody on its object");
            return;
        }
        d.BodyA = HandleOfBody(own);
        d.BodyB = HandleOfBody(j.ConnectedBody());
        if (d.BodyA.IsNull() || d.BodyB.IsNull())
            return;
        d.AnchorA = InBodyFrame(j.GetTransform(), j.Anchor());
        d.AnchorB = InBodyFrame(j.ConnectedBody()->GetTransform(), j.ConnectedAnchor());
        auto& binding = Joints[j.InstanceId()];
        binding.Seen = true;
        binding.IsLink = true;
        KeepOwnBody(binding, *own);
        bool same = World.IsValid(binding.Handle) && binding.Link.BodyA == d.BodyA &&
                    binding.Link.BodyB == d.BodyB && binding.Link.AnchorA == d.AnchorA &&
                    binding.Link.AnchorB == d.AnchorB &&
                    (j.Length() < 0 || binding.Link.MaxDistance == j.Length());
        if (same)
            return;
        World.DestroyJoint(binding.Handle);
        if (j.Length() >= 0) {
            d.MaxDistance = j.Length();
        } else {
            const scene::Transform& a = j.GetTransform();
            const scene::Transform& b = j.ConnectedBody()->GetTransform();
            d.MaxDistance = Vector3::Distance(a.Position() + a.Rotation() * d.AnchorA,
                                              b.Position() + b.Rotation() * d.AnchorB);
        }
        try {
            binding.Owner = j.SelfRef<scene::Component>();
            binding.Handle = World.CreateLink(d);
            binding.Link = d;
        } catch (const std::exception& e) {
            ReportOnce(ErrorPrefix<PhysicsSystem>() + PathOf(j.GetGameObject()) +
                       ": RopeLink not simulated: " + e.what());
        }
    }

    // The whole set of bindings rebuilt from the registry's lists of enabled components.
    void FullSync() {
        scene::ComponentRegistry& registry = Scenes.Components();
        std::vector<Rigidbody*> bodies;
        std::vector<Collider*> colliders;
        std::vector<SpringJoint*> springs;
        std::vector<RopeLink*> links;
        registry.ForEachEnabled<Rigidbody>([&](Rigidbody& c) { bodies.push_back(&c); });
        registry.ForEachEnabled<Collider>([&](Collider& c) { colliders.push_back(&c); });
        registry.ForEachEnabled<SpringJoint>([&](SpringJoint& c) { springs.push_back(&c); });
        registry.ForEachEnabled<RopeLink>([&](RopeLink& c) { links.push_back(&c); });
        for (auto& [key, b] : Bodies)
            b.Seen = false;
        for (auto& [key, j] : Joints)
            j.Seen = false;

        std::unordered_map<Rigidbody*, std::vector<Collider*>> members;
        for (Collider* c : colliders) {
            if (c->IsTrigger()) {
                SyncSingle(*c);
            } else if (Rigidbody* rb = c->AttachedRigidbody()) {
                members[rb].push_back(c);
            } else {
                SyncSingle(*c);
            }
        }
        for (Rigidbody* rb : bodies)
            SyncRigidbody(*rb, members[rb]);

        for (auto it = Bodies.begin(); it != Bodies.end();) {
            if (it->second.Seen) {
                ++it;
                continue;
            }
            Unbind(it->first, it->second);
            it = Bodies.erase(it);
        }
        for (SpringJoint* s : springs)
            SyncSpring(*s, s->GetComponent<Rigidbody>());
        for (RopeLink* l : links)
            SyncLink(*l, l->GetComponent<Rigidbody>());
        for (auto it = Joints.begin(); it != Joints.end();) {
            if (it->second.Seen) {
                ++it;
                continue;
            }
            World.DestroyJoint(it->second.Handle);
            it = Joints.erase(it);
        }
        Rigid.clear();
        for (auto& [key, b] : Bodies)
            if (b.Type == Kind::Rigidbody)
                Rigid.push_back(&b);
        WriteOrder = Rigid;
        for (BodyBinding* b : WriteOrder)
            if (const Rigidbody* rb = b->Body.Get())
                b->Depth = Depth(rb->GetTransform());
        std::sort(WriteOrder.begin(), WriteOrder.end(), [](const auto* x, const auto* y) {
            return x->Depth < y->Depth ||
                   (x->Depth == y->Depth && x->Handle.Index < y->Handle.Index);
        });
    }

    // A step with no component enabled or disabled and no change of parent since the last:
    // static and trigger colliders are looked at only when their transforms (or an
    // ancestor's) were moved or their shape edited; bodies and joints as every step.
    void IncrementalSync() {
        scene::ComponentRegistry& registry = Scenes.Components();
        TakeMoved(registry);
        for (scene::Transform* moved : MovedScratch)
            VisitWatched(*moved);
        for (BodyBinding* binding : Rigid) {
            BodyBinding& b = *binding;
            Rigidbody* rb = b.Body.Get();
            if (!rb) {
                Rebuild = true;
                continue;
            }
            const std::uint64_t changes = Placement(*rb, b.Members);
            if (changes == NOT_SYNCED) {
                Rebuild = true;
                continue;
            }
            // A kinematic body is given its target every step (SetPose, as a move).
            if (changes == b.SyncedChanges && !rb->_isKinematic)
                continue;
            const scene::Transform& frame = rb->GetTransform();
            ShapeScratch.clear();
            for (const Ref<Collider>& m : b.Members)
                ShapeScratch.push_back(ShapeIn(*m.Get(), frame));
            if (!SameShapes(ShapeScratch, b.Shapes))
                UpdateShapes(b, ShapeScratch, rb->GetGameObject());
            PushPose(*rb, b);
            b.SyncedChanges = changes;
        }
        for (auto& [key, j] : Joints) {
            scene::Component* owner = j.Owner.Get();
            Rigidbody* own = j.OwnBody.Get();
            if (!owner || !own)
                Rebuild = true;
            else if (j.IsLink)
                SyncLink(*static_cast<RopeLink*>(owner), own);
            else
                SyncSpring(*static_cast<SpringJoint*>(owner), own);
        }
    }

    void TakeMoved(scene::ComponentRegistry& registry) {
        MovedScratch.clear();
        scene::Impl::SlotList& moved = registry.MovedList();
        for (std::size_t i = 0; i < moved.Extent(); ++i)
            if (scene::Component* c = moved.At(i))
                MovedScratch.push_back(static_cast<scene::Transform*>(c));
        moved.Clear();
    }

    void VisitWatched(scene::Transform& t) {
        if (t.IsWatched()) {
            auto it = Followers.find(&t);
            if (it != Followers.end()) {
                std::vector<int> keys = it->second;
                for (int key : keys) {
                    auto b = Bodies.find(key);
                    if (b == Bodies.end())
                        continue;
                    Collider* c = b->second.Single.Get();
                    // A collider that now belongs to a body, or changed kind, needs the full
                    // look; SyncSingle handles a kind change itself.
                    if (!c || (!c->IsTrigger() && c->AttachedRigidbody()))
                        Rebuild = true;
                    else
                        SyncSingle(*c);
                }
            }
        }
        for (scene::Transform* child : t.Children())
            if (child->WatchedBelow())
                VisitWatched(*child);
    }

    void Sync() {
        scene::ComponentRegistry& registry = Scenes.Components();
        if (registry.HierarchyVersion() != HierarchySeen) {
            HierarchySeen = registry.HierarchyVersion();
            Rebuild = true;
        }
        if (!Rebuild) {
            IncrementalSync();
            if (!Rebuild)
                return;
        }
        Rebuild = false;
        FullSync();
        TakeMoved(registry);
    }

    // Parents are written before their children: a body on an object under another body's
    // object moves on its own, and writing the parent afterwards would carry the child along
    // (and the next step would take that for a move by code).
    // Only bodies the step moved are written: a body asleep since the last step is where its
    // transform says (a move by code would have woken it), unless an ancestor's write carried
    // it away from there (the rope's links under the ball), so those are written as well.
    void WriteBack() {
        bool anyAsleep = false;
        Written.clear();
        for (BodyBinding* b : WriteOrder) {
            b->Write = b->Asleep = false;
            Rigidbody* rb = b->Body.Get();
            if (!rb || rb->_isKinematic)
                continue;
            if (World.IsAwake(b->Handle)) {
                b->Write = true;
                Written.push_back(&rb->GetTransform());
            } else {
                b->Asleep = anyAsleep = true;
            }
        }
        if (anyAsleep) {
            std::sort(Written.begin(), Written.end());
            for (BodyBinding* b : WriteOrder) {
                if (!b->Asleep)
                    continue;
                for (const scene::Transform* up = b->Body.Get()->GetTransform().Parent(); up;
                     up = up->Parent())
                    if (std::binary_search(Written.begin(), Written.end(), up)) {
                        b->Write = true;
                        break;
                    }
            }
        }
        for (BodyBinding* b : WriteOrder) {
            if (!b->Write)
                continue;
            Vector3 p;
            Quaternion q;
            World.GetPose(b->Handle, p, q);
            b->Body.Get()->GetTransform().SetPositionAndRotation(p, q);
        }
        // Remember what the transforms read back, so only a move by code differs next step.
        for (BodyBinding* b : WriteOrder) {
            if (!b->Write)
                continue;
            const Rigidbody& rb = *b->Body.Get();
            const scene::Transform& t = rb.GetTransform();
            b->WrittenPosition = t.Position();
            b->WrittenRotation = t.Rotation();
            b->SyncedChanges = Placement(rb, b->Members);
        }
    }

    static int Depth(const scene::Transform& t) {
        int depth = 0;
        for (const scene::Transform* up = t.Parent(); up; up = up->Parent())
            ++depth;
        return depth;
    }

    struct Side {
        Ref<scene::GameObject> ColliderObject;
        Ref<scene::GameObject> BodyObject;  // empty when the same as ColliderObject
        Ref<scene::Component> Collider;
    };

    bool Resolve(world::BodyHandle h, int shape, Side& out) {
        BodyBinding* b = BindingOf(h);
        if (!b)
            return false;
        Collider* c = ColliderOf(*b, shape);
        if (!c)
            return false;
        out.Collider = c->SelfRef<scene::Component>();
        out.ColliderObject = c->GetGameObject().SelfRef();
        if (b->Type == Kind::Rigidbody)
            if (Rigidbody* rb = b->Body.Get(); rb && &rb->GetGameObject() != &c->GetGameObject())
                out.BodyObject = rb->GetGameObject().SelfRef();
        return true;
    }

    void FireCollision(const Side& self, const Side& other, Vector3 otherRelative) {
        scene::GameObject* o = other.ColliderObject.Get();
        if (!o)
            return;
        scene::CollisionEnterEvent e{other.ColliderObject, o->Tag(), otherRelative};
        if (auto* target = self.ColliderObject.Get())
            FireSafely(target->OnCollisionEnter(), e, "collision");
        if (auto* target = self.BodyObject.Get())
            FireSafely(target->OnCollisionEnter(), e, "collision");
    }

    void Dispatch() {
        // Copies: handlers may change the world.
        std::vector<world::CollisionEnter> collisions = World.CollisionEnters();
        std::vector<world::TriggerEnter> triggers = World.TriggerEnters();
        for (const auto& c : collisions) {
            Side a, b;
            if (!Resolve(c.A, c.ShapeA, a) || !Resolve(c.B, c.ShapeB, b))
                continue;
            // The event carries the other body's velocity relative to the receiver.
            FireCollision(a, b, -c.RelativeVelocity);
            FireCollision(b, a, c.RelativeVelocity);
        }
        for (const auto& t : triggers) {
            Side trig, other;
            if (!Resolve(t.Trigger, 0, trig) || !Resolve(t.Other, t.OtherShape, other))
                continue;
            // A trigger on a body never reports that body's own colliders.
            BodyBinding* otherBinding = BindingOf(t.Other);
            auto* trigger = dynamic_cast<Collider*>(trig.Collider.Get());
            if (trigger && otherBinding && otherBinding->Type == Kind::Rigidbody &&
                trigger->AttachedRigidbody() == otherBinding->Body.Get())
                continue;
            if (auto* target = trig.ColliderObject.Get())
                FireSafely(target->OnTriggerEnter(), scene::TriggerEnterEvent{other.Collider},
                           "trigger");
            scene::TriggerEnterEvent back{trig.Collider};
            if (auto* target = other.ColliderObject.Get())
                FireSafely(target->OnTriggerEnter(), back, "trigger");
            if (auto* target = other.BodyObject.Get())
                FireSafely(target->OnTriggerEnter(), back, "trigger");
        }
    }
};

PhysicsSystem::PhysicsSystem(scene::SceneManager& scenes, const world::WorldDef& def)
    : _impl(std::make_unique<Impl>(scenes, def)) {}
PhysicsSystem::~PhysicsSystem() = default;

int PhysicsSystem::Step(float frameDeltaTime) {
    if (!std::isfinite(frameDeltaTime) || frameDeltaTime < 0)
        throw std::invalid_argument(ErrorPrefix<PhysicsSystem>() +
                                    "frame time must be zero or positive");
    auto& I = *_impl;
    I.Accumulated += frameDeltaTime;
    int steps = 0;
    // A little slack so that frames of exactly 0.02 s do not drift into skipped steps.
    while (I.Accumulated >= FIXED_DELTA_TIME - 1e-6f && steps < MAX_STEPS_PER_FRAME) {
        FixedStep();
        I.Accumulated -= FIXED_DELTA_TIME;
        ++steps;
    }
    if (steps == MAX_STEPS_PER_FRAME && I.Accumulated > FIXED_DELTA_TIME)
        I.Accumulated = 0;
    if (I.Accumulated < 0)
        I.Accumulated = 0;
    return steps;
}

void PhysicsSystem::FixedStep() {
    auto& I = *_impl;
    I.Sync();
    I.World.Step(FIXED_DELTA_TIME);
    I.WriteBack();
    I.Dispatch();
}

world::PhysicsWorld& PhysicsSystem::World() {
    return _impl->World;
}

world::BodyHandle PhysicsSystem::BodyOf(const Collider& collider) const {
    auto& I = *_impl;
    auto it = I.Bodies.find(collider.InstanceId());
    if (it != I.Bodies.end())
        return it->second.Handle;
    for (auto& [key, b] : I.Bodies)
        for (const auto& m : b.Members)
            if (m.Get() == &collider)
                return b.Handle;
    return {};
}

void RegisterPhysicsTypes(assets::TypeRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<SpringJoint>("SpringJoint");
    registry.Register<RopeLink>("RopeLink");
}

}  // namespace engine::physics::components
