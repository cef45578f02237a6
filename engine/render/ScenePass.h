#pragma once
// ScenePass: turns the loaded scenes into a RenderFrame: every active and enabled Camera (told
// the screen size first), the first active Light (a default light when there is none), and
// the mesh, character, line and particle components that are active and enabled. Materials
// are resolved once and reused across frames. Works headless (nothing here touches GL).
#include "engine/core/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

namespace engine::scene {
class SceneManager;
}

namespace engine::render {

class ScenePass {
public:
    /// Clears `frame` and fills it.
    void Collect(const scene::SceneManager& scenes, core::Vector2 screen, RenderFrame& frame);

private:
    std::shared_ptr<const Material> Resolve(const assets::Material* asset);
    MaterialResolver _materials;
};

}  // namespace engine::render
