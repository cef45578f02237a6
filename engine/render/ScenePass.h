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
    /// Clears `frame` and fills it (the cameras are fitted as FitCameras does).
    void Collect(const scene::SceneManager& scenes, core::Vector2 screen, RenderFrame& frame);
    /// Only the cameras' part of Collect: each camera on an active object learns the screen
    /// size and the enabled ones with a CameraFraming are fitted. Game code converts points
    /// through the cameras, so a frame that draws nothing still needs this.
    void FitCameras(const scene::SceneManager& scenes, core::Vector2 screen);

private:
    /// `frame` (may be null) receives the view of every active and enabled camera.
    void Cameras(const scene::SceneManager& scenes, core::Vector2 screen, RenderFrame* frame);
    std::shared_ptr<const Material> Resolve(const assets::Material* asset);
    MaterialResolver _materials;
};

}  // namespace engine::render
