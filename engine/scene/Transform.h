#pragma once
// Transform: the placement of a GameObject in its parent's space and its place in the
// hierarchy. Every GameObject has exactly one, created with it (its first component).
//
// Local values are relative to the parent (the world for a root). World values are derived
// through the parent chain: world point = parent.TransformPoint(local point), i.e. scale,
// then rotate, then translate at every level. Scale is per axis; under a rotated non-uniform
// parent scale the world scale is the lossy, axis-aligned approximation. Angles in degrees,
// Euler angles as Quaternion::Euler (Z, then X, then Y).
//
// Children are kept in sibling order; roots are ordered by their scene. A child always
// belongs to its parent's scene.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine::scene {

class Transform final : public Component {
public:
    Transform() = default;

    core::Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(core::Vector3 position) {
        _localPosition = position;
        Changed();
    }
    core::Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(core::Quaternion rotation) {
        _localRotation = rotation.Normalized();
        Changed();
    }
    core::Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(core::Vector3 scale) {
        _localScale = scale;
        Changed();
    }
    core::Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(core::Vector3 angles) {
        _localRotation = core::Quaternion::Euler(angles);
        Changed();
    }

    core::Vector3 Position() const;
    void SetPosition(core::Vector3 position);
    core::Quaternion Rotation() const;
    void SetRotation(core::Quaternion rotation);
    void SetPositionAndRotation(core::Vector3 position, core::Quaternion rotation);
    core::Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(core::Vector3 angles) { SetRotation(core::Quaternion::Euler(angles)); }
    /// World scale (approximate under rotated non-uniform parents).
    core::Vector3 LossyScale() const;

    /// World directions of local +Z, +X, +Y.
    core::Vector3 Forward() const { return Rotation() * core::Vector3::Forward(); }
    core::Vector3 Right() const { return Rotation() * core::Vector3::Right(); }
    core::Vector3 Up() const { return Rotation() * core::Vector3::Up(); }

    /// Local point -> world point (scale, rotation and position of the whole chain).
    core::Vector3 TransformPoint(core::Vector3 point) const;
    /// World point -> local point. A zero scale component maps that axis to 0.
    core::Vector3 InverseTransformPoint(core::Vector3 point) const;
    /// Directions: rotation only.
    core::Vector3 TransformDirection(core::Vector3 direction) const;
    core::Vector3 InverseTransformDirection(core::Vector3 direction) const;

    /// Moves by `offset` in world space.
    void Translate(core::Vector3 offset) { SetPosition(Position() + offset); }
    /// Turns +Z toward the world point `target`.
    void LookAt(core::Vector3 target, core::Vector3 up = core::Vector3::Up());

    Transform* Parent() const { return _parent; }
    Transform& Root();
    /// Re-parents (nullptr makes it a root of its current scene, or of the parent's scene).
    /// With `worldPositionStays` the world position, rotation and scale are kept and the
    /// local values recomputed; without it the local values are kept. The object becomes the
    /// last child. Parenting to itself or to a descendant throws std::logic_error, and so does
    /// re-parenting an object, or parenting under one, whose destruction is under way (from
    /// the OnDisable / OnDestroy of the objects being destroyed).
    /// Activation follows the new parent (components are told).
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int ChildCount() const { return static_cast<int>(_children.size()); }
    /// The child at `index`; std::out_of_range outside [0, ChildCount()).
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    /// Position among the parent's children (or the scene's roots).
    int GetSiblingIndex() const;
    /// Moves among its siblings; the index is clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    /// A descendant by a '/'-separated path of child names ("Model/Root"), first match at each
    /// level; nullptr when there is none. Inactive children are found too.
    Transform* Find(std::string_view path) const;
    /// True when `ancestor` is this transform or one of its ancestors.
    bool IsChildOf(const Transform& ancestor) const;

    static void Describe(assets::TypeBuilder<Transform>&) {}

    // ---- watching world poses (for systems that mirror transforms, such as physics) ----
    /// Asks to hear when this transform's world placement may have changed: a change of its
    /// own or an ancestor's local values, or a new parent, puts the changed transform on the
    /// registry's moved list (ComponentRegistry::MovedList), once until it is taken off. The
    /// watcher then looks for watched transforms under it (WatchedBelow). Counted: each
    /// WatchPlacement needs one UnwatchPlacement, made while the transform and its ancestors still
    /// exist.
    void WatchPlacement();
    void UnwatchPlacement();
    bool IsWatched() const { return _watches > 0; }
    /// Watched transforms in this subtree, itself included (0: nothing below needs a look).
    std::uint32_t WatchedBelow() const { return _watchedBelow; }
    /// Tells the watchers a value the world pose depends on changed without a setter (a
    /// collider's size, say). Nothing happens when nothing in the subtree is watched.
    void MarkChanged() { Changed(); }

    /// Counts every change of this transform's local values or parent (never decreases), so a
    /// cache of something derived from world poses can tell whether a chain of transforms is
    /// still as it was without recomputing it: the world pose of a transform depends only on
    /// the counts of itself and its ancestors.
    std::uint64_t ChangeCount() const { return _changes; }
    /// The counts of this transform and all its ancestors added up: it grows with every change
    /// of the world pose's inputs, and stays equal while none changed (as long as the chain of
    /// parents is the same; a change of parent counts too).
    std::uint64_t ChainChangeCount() const {
        std::uint64_t sum = 0;
        for (const Transform* at = this; at; at = at->_parent)
            sum += at->_changes;
        return sum;
    }

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend struct Impl::Lifecycle;

    void Detach();
    void AttachTo(Transform* parent);
    void Changed() {
        ++_changes;
        if (_watchedBelow)
            NotifyMoved();
    }
    void NotifyMoved();
    void AddWatchedBelow(std::int64_t delta);

    core::Vector3 _localPosition;
    core::Quaternion _localRotation;
    core::Vector3 _localScale = core::Vector3::One();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::uint32_t _watches = 0;
    std::uint32_t _watchedBelow = 0;
    std::uint64_t _changes = 0;
};

}  // namespace engine::scene
