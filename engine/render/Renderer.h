#pragma once
// Renderer: draws RenderFrames. GlRenderer is the only one that touches OpenGL; headless runs
// build RenderFrames (cameras still project) and simply do not draw them.
#include "engine/core/Vector2.h"
#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"

namespace engine::render {

struct RenderStats {
    int Cameras = 0;
    int DrawCalls = 0;
    int Meshes = 0;
    int ShadowCasters = 0;
    int Culled = 0;           // meshes outside a camera's view, not drawn by it
    int Triangles = 0;        // drawn by every pass, the shadow map's included
    int ShadowTriangles = 0;  // of those, drawn into the shadow map
    int ShadowWidth = 0;      // texels of this frame's shadow map (0 x 0 without one)
    int ShadowHeight = 0;
    /// Milliseconds of CPU spent issuing each pass group. A driver may finish part of the work
    /// later (a software one at the swap), so these are lower bounds of what the GL costs.
    double ShadowMs = 0;
    double CamerasMs = 0;
    double OverlayMs = 0;
    /// Milliseconds this Render spent showing the frame before it (a present held back by
    /// Present; 0 when none was).
    double PresentMs = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the frame into the current target of `screenSize` pixels.
    virtual void Render(const RenderFrame& frame, core::Vector2 screenSize) = 0;
    /// Shows the frame the last Render drew. A renderer may hold the showing back until its
    /// next Render has queued work that does not touch the picture (GlRenderer does on a
    /// software GL); it shows every frame it is given, in order, and the last one at the
    /// latest when it is destroyed.
    virtual void Present() = 0;
    /// The pixels the last Render drew, whether or not they are shown yet.
    virtual Image ReadPixels() = 0;
    virtual RenderStats LastStats() const = 0;
};

}  // namespace engine::render
