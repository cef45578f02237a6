/*
 * Converts between local and world placement by walking the parent links; only local values are
 * stored, and world ones are recomputed on each call. World setters go the other way: they express
 * the wanted value in the parent's space and store that. The placement setters end in Changed(),
 * which raises the change count and, if the subtree holds watched transforms, reports the move
 * through NotifyMoved(). SetParent reads the world pose, unlinks, moves the subtree between scenes
 * if needed, relinks and can then restore the pose.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

using engine::core::ErrorPrefix;

namespace engine::scene {

using core::Quaternion;
using core::Vector3;

namespace {
float SafeDivide(float a, float b) {
    // A flattened axis has no inverse, so 0 is returned instead of an infinity or NaN that would
    // spread into every pose derived from it.
    return b == 0.0f ? 0.0f : a / b;
}
Vector3 Divide(Vector3 a, Vector3 b) {
    return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)};
}
}  // namespace

Vector3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
    Changed();
}

Quaternion Transform::Rotation() const {
    return _parent ? (_parent->Rotation() * _localRotation).Normalized() : _localRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    rotation = rotation.Normalized();
    // World rotation is parent times local, so the parent's inverse goes on the left: under a
    // parent turned 90 degrees about Y, a world turn of 120 about Y is stored as 30.
    _localRotation =
        _parent ? (Quaternion::Inverse(_parent->Rotation()) * rotation).Normalized() : rotation;
    Changed();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
    return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    Vector3 p = _localPosition + _localRotation * Vector3::Scale(_localScale, point);
    return _parent ? _parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    Vector3 p = _parent ? _parent->InverseTransformPoint(point) : point;
    // Undoes TransformPoint in reverse order, ancestors first, then translation, rotation and
    // scale: for an unrotated root at x = 10 with scale 2, world x = 14 becomes (14 - 10) / 2 = 2.
    p = Quaternion::Inverse(_localRotation) * (p - _localPosition);
    return Divide(p, _localScale);
}

Vector3 Transform::TransformDirection(Vector3 direction) const {
    return Rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 forward = target - Position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation stays as
    // it is.
    if (forward.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(forward, up));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor)
            return true;
    return false;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range(ErrorPrefix<Transform>() + "child index " + std::to_string(index) +
                                " out of range on \"" + Name() + "\"");
    return *_children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& list =
        _parent ? _parent->_children : _gameObject->GetScene()._roots;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>& list = _parent ? _parent->_children : _gameObject->GetScene()._roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    const int from = static_cast<int>(it - list.begin());
    list.erase(it);
    // Clamped after the removal, so the largest index is the end of the shortened list: in [A, B,
    // C], moving A to 1 gives [B, A, C] and to 99 gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (index != from)
        if (ComponentRegistry* registry = Impl::Lifecycle::RegistryOf(*_gameObject))
            registry->HierarchyChanged();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty())
            continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->_children)
            if (child->Name() == part) {
                // The first match is final, without backtracking: if two children are called A and
                // only the second has a child B, "A/B" yields null.
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
    }
    // An empty path or "/" descends nowhere, and the transform is not reported as its own
    // descendant.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

void Transform::Detach() {
    std::vector<Transform*>& list = _parent ? _parent->_children : _gameObject->GetScene()._roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
        list.erase(it);
    _parent = nullptr;
}

void Transform::AttachTo(Transform* parent) {
    _parent = parent;
    if (parent)
        parent->_children.push_back(this);
    else
        _gameObject->GetScene()._roots.push_back(this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent)
        return;
    // While an object is torn down its callbacks run over a fixed list of its subtree: moving
    // anything into or out of that subtree then would leave a parent or child freed under it.
    if (_gameObject->_destroyed || (parent && parent->_gameObject->_destroyed))
        throw std::logic_error(ErrorPrefix<Transform>() + "cannot parent \"" + Name() + "\"" +
                               (parent ? " under \"" + parent->Name() + "\"" : std::string()) +
                               ": an object being destroyed cannot change its hierarchy");
    // IsChildOf counts the transform itself as well. A cycle here would make walks up the parents
    // endless.
    if (parent && parent->IsChildOf(*this))
        throw std::logic_error(ErrorPrefix<Transform>() + "cannot parent \"" + Name() +
                               "\" under \"" + parent->Name() +
                               "\", which is itself or one of its children");
    // Read before unlinking, because these values come from the old parent chain.
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();

    if (ComponentRegistry* registry = Impl::Lifecycle::RegistryOf(*_gameObject))
        registry->HierarchyChanged();
    // Watched transforms below move with the subtree: the old ancestors stop counting them.
    const std::uint32_t watched = _watchedBelow;
    // Has to come before Detach(), which clears _parent. The count is widened before negating,
    // since negating the unsigned value would wrap to a large positive delta.
    if (watched && _parent)
        _parent->AddWatchedBelow(-std::int64_t(watched));
    Detach();
    Scene& from = _gameObject->GetScene();
    Scene& to = parent ? parent->GetGameObject().GetScene() : from;
    // A root's sibling list is found through its object's scene, so Detach() has to run while that
    // still names the old scene. The whole subtree then moves over, since children must share
    // their parent's scene.
    if (&from != &to) {
        std::vector<GameObject*> subtree;
        Impl::Lifecycle::CollectSubtree(*_gameObject, subtree);
        for (GameObject* o : subtree) {
            to.Adopt(from.Release(*o));
            o->_scene = &to;
        }
        Impl::Lifecycle::SyncLive(subtree);
    }
    AttachTo(parent);
    if (watched && _parent)
        _parent->AddWatchedBelow(std::int64_t(watched));

    if (worldPositionStays) {
        SetRotation(rotation);
        // Divided per axis, so a world scale of 6 under a parent scale of 2 is stored as 3; an
        // axis where the parent has 0 gets 0.
        _localScale = parent ? Divide(scale, parent->LossyScale()) : scale;
        SetPosition(position);
    }
    // Counts the new parent as a change even when the local values were kept, so caches of world
    // poses can tell they are stale.
    Changed();
    Impl::Lifecycle::RefreshActive(*_gameObject);
}

void Transform::WatchPlacement() {
    ++_watches;
    AddWatchedBelow(1);
}

void Transform::UnwatchPlacement() {
    if (_watches == 0)
        throw std::logic_error(ErrorPrefix<Transform>() + "UnwatchPlacement of \"" + Name() +
                               "\" without a WatchPlacement");
    --_watches;
    AddWatchedBelow(-1);
}

void Transform::AddWatchedBelow(std::int64_t delta) {
    // Each ancestor keeps the total for its own subtree, which lets Changed() decide from one
    // number whether anyone needs telling.
    for (Transform* t = this; t; t = t->_parent)
        t->_watchedBelow = static_cast<std::uint32_t>(std::int64_t(t->_watchedBelow) + delta);
}

void Transform::NotifyMoved() {
    if (!_gameObject)
        return;
    if (ComponentRegistry* registry = Impl::Lifecycle::RegistryOf(*_gameObject))
        if (Impl::Lifecycle::IsLive(*_gameObject))
            registry->MovedList().Add(*this);
}

}  // namespace engine::scene
