/*
 * Gives development tools a place to draw without touching the scene's composition. For each tag
 * it binds a callback list and a scene component that holds the same list, so a tool registers
 * with one and the other does the drawing.
 */
#include "game/composition/HelpersInstaller.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

using engine::core::ErrorPrefix;

namespace game::composition {

namespace {

template <class Tag>
void BindPair(engine::di::Container& c, const char* objectName) {
    using Manager = RenderableManager<Tag>;
    using Renderer = RenderableRenderer<Tag>;
    // The list exists from installation on, so callbacks can be added before the renderer is made.
    c.Bind<Manager>().FromInstance(std::make_shared<Manager>());
    c.Bind<Renderer>()
        .FromMethod([objectName](engine::di::Container& in) {
            auto scenes = in.Resolve<engine::scene::SceneManager>();
            // Looked up when the renderer is created, not at installation, so a scene must be
            // active by then or container start throws.
            engine::scene::Scene* scene = scenes->GetActiveScene();
            if (!scene)
                throw std::runtime_error(ErrorPrefix<HelpersInstaller>() + "No active scene for " +
                                         std::string(objectName));
            auto& renderer = scene->CreateGameObject(objectName).AddComponent<Renderer>();
            renderer.SetManager(in.Resolve<Manager>());
            // Not owned: the component belongs to its scene.
            return std::shared_ptr<Renderer>(std::shared_ptr<void>(), &renderer);
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace

void HelpersInstaller::InstallBindings(engine::di::Container& container) {
    BindPair<ImmediateGuiTag>(container, GUI_OBJECT_NAME);
    BindPair<GizmoTag>(container, GIZMO_OBJECT_NAME);
}

}  // namespace game::composition
