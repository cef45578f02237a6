#pragma once
// GlRenderer: a small forward renderer on OpenGL 3.3 core.
//
// A frame runs these passes, in order:
//   shadow       the directional light's depth map, fitted to what the first camera sees
//                (ShadowFit.h), drawn from the casters that reach into it;
//   per camera, in depth order, over the layers of its culling mask:
//     clear      as the camera's flags say (the sky gradient for Skybox);
//     opaque     meshes lit by the light, the hemisphere ambient and a rim term, instanced,
//                nearest first, closed meshes without their back faces;
//     lines      flat ribbons facing the camera;
//     transparent  meshes back to front, blended;
//     particles  round sprites facing the camera;
//   overlay      the screen-space quads over everything.
// Round meshes are drawn at the coarsest detail level whose outline matches the full mesh's
// at their size on the target (Mesh.h's DetailFor), in the map as on the screen.
// Construct it with a current 3.3 core context (the Window's); it owns its GL objects and
// frees them in its destructor, so destroy it before the context. Textures named by materials
// are read from `dataDir`. Main-thread only.
//
// Presenting: `present` shows the drawn frame (the window's buffer swap). On a GPU it is
// called by Present at once. A software GL (Mesa's llvmpipe and the like) rasterises only when
// the frame is flushed and blocks in the swap until it is done; there Present flushes and holds
// the swap back, and the next Render calls it right after queuing its shadow map, which does
// not touch the picture. The CPU's next frame (game code, the draw list, the map's casters) then
// overlaps the last frame's rasterising, as it would with a GPU. The held frame is shown before
// anything draws over it, or when the renderer is destroyed. Without `present` the caller
// swaps, and Present only flushes.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine::render {

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(std::string dataDir, std::function<void()> present = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(const RenderFrame& frame, core::Vector2 screenSize) override;
    void Present() override;
    Image ReadPixels() override;
    RenderStats LastStats() const override;

    /// GL_VERSION and GL_RENDERER of the context, for logs and checks.
    std::string Version() const;
    std::string RendererName() const;
    /// Whether Present holds the swap back (a software GL with a `present` to call).
    bool HoldsPresent() const;

private:
    struct Gl;
    std::unique_ptr<Gl> _gl;
};

}  // namespace engine::render
