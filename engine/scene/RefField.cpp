/*
 * Reads {"ref": id} values as assignments to run later, and maps pointers to their copies while
 * objects are cloned. Both jobs recognise their context by dynamic_cast: a SceneReader accepts
 * deferred references, a CloneMap holds the original-to-copy tables. The Ref codec calls these
 * functions and so needs neither concrete type.
 */
#include "engine/scene/RefField.h"

#include "engine/scene/SceneReader.h"

namespace engine::scene::Impl {

std::string ReadRefId(const nlohmann::json& value, assets::ReadContext& ctx) {
    if (!value.is_object() || value.size() != 1 || !value.contains("ref") ||
        !value["ref"].is_string())
        ctx.Fail(std::string("expected {\"ref\": \"<id>\"} or null, found ") +
                 assets::Impl::JsonKind(value));
    return value["ref"].get<std::string>();
}

void DeferReference(assets::ReadContext& ctx, std::string id, std::string expected,
                    std::function<bool(const RefTarget&)> assign) {
    auto* reader = dynamic_cast<SceneReader*>(&ctx);
    if (!reader)
        ctx.Fail("references to objects are only possible in scene and template files");
    reader->Defer(std::move(id), std::move(expected), std::move(assign));
}

// Null covers both a context that is no CloneMap and an object outside the cloned tree; the
// codec's Copy then keeps the original pointer.
GameObject* MapObject(assets::CopyContext& ctx, GameObject* object) {
    auto* map = dynamic_cast<CloneMap*>(&ctx);
    if (!map)
        return nullptr;
    auto it = map->Objects.find(object);
    return it == map->Objects.end() ? nullptr : it->second;
}

Component* MapComponent(assets::CopyContext& ctx, Component* component) {
    auto* map = dynamic_cast<CloneMap*>(&ctx);
    if (!map)
        return nullptr;
    auto it = map->Components.find(component);
    return it == map->Components.end() ? nullptr : it->second;
}

std::string RefTypeName(const assets::ReadContext& ctx, const std::type_info& type) {
    if (type == typeid(GameObject))
        return "GameObject";
    if (type == typeid(Transform))
        return "Transform";
    if (type == typeid(Component))
        return "Component";
    // An unregistered type falls through to the implementation-defined type_info name.
    if (const auto* info = ctx.Registry().Find(std::type_index(type)))
        return info->Name;
    return type.name();
}

}  // namespace engine::scene::Impl
