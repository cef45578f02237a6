#pragma once
// Declared fields that refer to scene objects: Ref<GameObject>, Ref<Transform> and
// Ref<C> for any component type C. In a scene or template file such a field is
// {"ref": "<id>"} (the "id" of an object or a component of the same file) or null.
// An object id given for a component reference means that object's first component of the
// requested type. References are resolved once the whole file is built; a missing id or a
// target of the wrong kind fails the load. When a template is instantiated, references to
// objects inside the template point at the new copies; others are kept.
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

namespace engine::scene {

namespace Impl {

struct RefTarget {
    GameObject* TargetObject = nullptr;
    /// Set when the id names a component.
    Component* TargetComponent = nullptr;
};

/// The id of {"ref": "<id>"}; fails the read otherwise.
std::string ReadRefId(const nlohmann::json& value, assets::ReadContext& ctx);
/// Records a reference to resolve after the file is built. `assign` returns false when the
/// target is of the wrong kind. Fails when the file cannot hold object references.
void DeferReference(assets::ReadContext& ctx, std::string id, std::string expected,
                    std::function<bool(const RefTarget&)> assign);
/// The copy of `object` / `component` in an instantiation, or null when it is outside.
GameObject* MapObject(assets::CopyContext& ctx, GameObject* object);
Component* MapComponent(assets::CopyContext& ctx, Component* component);
std::string RefTypeName(const assets::ReadContext& ctx, const std::type_info& type);

}  // namespace Impl

}  // namespace engine::scene

namespace engine::assets {

template <class T>
requires(std::is_same_v<T, scene::GameObject> ||
         std::is_base_of_v<scene::Component, T>) struct FieldCodec<core::Ref<T>, void> {
    static void Read(const nlohmann::json& v, core::Ref<T>& out, ReadContext& ctx) {
        out = core::Ref<T>();
        if (v.is_null())
            return;
        std::string id = scene::Impl::ReadRefId(v, ctx);
        core::Ref<T>* slot = &out;
        scene::Impl::DeferReference(
            ctx, std::move(id), scene::Impl::RefTypeName(ctx, typeid(T)),
            [slot](const scene::Impl::RefTarget& target) {
                T* found = nullptr;
                if constexpr (std::is_same_v<T, scene::GameObject>) {
                    found = target.TargetComponent ? nullptr : target.TargetObject;
                } else {
                    found = target.TargetComponent
                                ? dynamic_cast<T*>(target.TargetComponent)
                                : target.TargetObject->template GetComponent<T>();
                }
                if (!found)
                    return false;
                *slot = core::Ref<T>(found, found->Watch());
                return true;
            });
    }

    static void Copy(const core::Ref<T>& source, core::Ref<T>& target, CopyContext& ctx) {
        T* original = source.Get();
        if (!original) {
            target = core::Ref<T>();
            return;
        }
        T* mapped = nullptr;
        if constexpr (std::is_same_v<T, scene::GameObject>)
            mapped = scene::Impl::MapObject(ctx, original);
        else
            mapped = dynamic_cast<T*>(scene::Impl::MapComponent(ctx, original));
        T* result = mapped ? mapped : original;
        target = core::Ref<T>(result, result->Watch());
    }
};

}  // namespace engine::assets
