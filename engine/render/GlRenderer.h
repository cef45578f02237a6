#pragma once
// GlRenderer: a small forward renderer on OpenGL 3.3 core.
//
// Per frame: one shadow map from the directional light around the first camera's view, then
// every camera in depth order (clearing as its flags say, drawing the layers of its culling
// mask): opaque meshes lit by the light, the hemisphere ambient and a rim term, then lines,
// transparent meshes back to front, particles, and last the screen-space overlay.
// Construct it with a current 3.3 core context (the Window's); it owns its GL objects and
// frees them in its destructor, so destroy it before the context. Textures named by materials
// are read from `dataDir`. Main-thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine::render {

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(std::string dataDir);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(const RenderFrame& frame, core::Vector2 screenSize) override;
    Image ReadPixels() override;
    RenderStats LastStats() const override { return _stats; }

    /// GL_VERSION and GL_RENDERER of the context, for logs and checks.
    std::string Version() const;
    std::string RendererName() const;

private:
    struct Gl;
    std::unique_ptr<Gl> _gl;
    std::string _dataDir;
    RenderStats _stats;
    int _width = 0;
    int _height = 0;
};

}  // namespace engine::render
