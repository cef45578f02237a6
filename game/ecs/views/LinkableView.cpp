/*
 * Gives a view its identity values and its removal, all taken from the scene object it sits on.
 */
#include "game/ecs/views/LinkableView.h"

#include <functional>

#include "engine/scene/SceneManager.h"

namespace game::ecs::views {

std::int32_t LinkableView::Hash() const {
    const engine::scene::Transform* transform = &GetTransform();
    // The hash comes from the transform's address cut to 32 bits, so it can differ between runs
    // and two views may share one.
    return static_cast<std::int32_t>(std::hash<const void*>()(transform));
}

std::int32_t LinkableView::EngineInstanceId() const {
    return GetGameObject().InstanceId();
}

std::string LinkableView::ObjectName() const {
    return "object \"" + Name() + "\"";
}

void LinkableView::DestroyObject() {
    engine::scene::Destroy(GetGameObject());
}

}  // namespace game::ecs::views
