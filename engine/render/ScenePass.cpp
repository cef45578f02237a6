/*
 * Turns the components of the loaded scenes into a RenderFrame. Collect empties the frame, then
 * adds cameras, light, meshes, characters, lines and particles, and finally closes the frame on
 * the material cache that Resolve uses. FitCameras runs the camera step alone, which updates the
 * cameras without producing a frame.
 */
#include "engine/render/ScenePass.h"

#include "engine/render/CameraFraming.h"

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine::render {

namespace {

// Built from world position, rotation and scale, so children need no parent matrix.
Matrix4x4 WorldMatrix(const scene::Transform& t) {
    return Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
}

// Searches the object itself first and then its ancestors, so the nearest Animator wins and a mesh
// object can sit below the animated one.
const anim::Animator* FindAnimator(const scene::GameObject& object) {
    for (const scene::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (const auto* a = t->GetGameObject().GetComponent<anim::Animator>())
            return a;
    return nullptr;
}

}  // namespace

// A null asset stays null, which the renderer shows as magenta.
std::shared_ptr<const Material> ScenePass::Resolve(const assets::Material* asset) {
    return asset ? _materials.Resolve(*asset) : nullptr;
}

// With a null frame, cameras are sized and framed but not recorded. The transform is read only
// after Fit, so the recorded view includes the framing.
void ScenePass::Cameras(const scene::SceneManager& scenes, core::Vector2 screen,
                        RenderFrame* frame) {
    // Cameras on active objects all learn the screen size, enabled or not, since game code
    // converts points through them.
    scenes.Components().ForEachLive<Camera>([&](Camera& c) {
        if (!c.GetGameObject().ActiveInHierarchy())
            return;
        c.SetScreenSize(screen);
        if (!c.IsActiveAndEnabled())
            return;
        // Framed for this screen before its view is taken, so a resize shows framed at once.
        if (auto* framing = c.GetComponent<CameraFraming>(); framing && framing->Enabled())
            framing->Fit();
        if (frame) {
            const scene::Transform& t = c.GetTransform();
            frame->Cameras.push_back({c.Settings(), t.Position(), t.Rotation()});
        }
    });
}

void ScenePass::FitCameras(const scene::SceneManager& scenes, core::Vector2 screen) {
    Cameras(scenes, screen, nullptr);
}

void ScenePass::Collect(const scene::SceneManager& scenes, core::Vector2 screen,
                        RenderFrame& frame) {
    frame.Clear();
    // Clear leaves the light alone, so without this reset the previous frame's light would remain
    // when no Light is enabled.
    frame.Light = DirectionalLight{};
    // The registry hands over the enabled components of each kind: nothing here walks the
    // scenes.
    scene::ComponentRegistry& components = scenes.Components();
    Cameras(scenes, screen, &frame);
    bool lit = false;
    components.ForEachEnabled<Light>([&](Light& l) {
        // The frame holds one light: the first one visited wins, and the flag makes the later
        // calls do nothing.
        if (lit)
            return;
        lit = true;
        DirectionalLight& d = frame.Light;
        // The light is aimed by rotating its object; its position plays no part.
        d.Direction = l.GetTransform().Forward();
        d.Color = l.Color;
        d.Intensity = l.Intensity;
        d.AmbientSky = l.AmbientSky;
        d.AmbientGround = l.AmbientGround;
        d.Shadows = l.Shadows;
        d.ShadowDistance = l.ShadowDistance;
    });
    components.ForEachEnabled<MeshRenderer>([&](MeshRenderer& r) {
        MeshDraw d;
        d.Mesh = r.Mesh;
        d.Model = WorldMatrix(r.GetTransform());
        d.MaterialRef = Resolve(r.Drawn());
        d.Layer = r.Layer;
        frame.Meshes.push_back(std::move(d));
    });
    components.ForEachEnabled<SkinnedCharacterRenderer>([&](SkinnedCharacterRenderer& r) {
        const anim::Animator* a = FindAnimator(r.GetGameObject());
        // Without an Animator the character is still drawn, in the default pose.
        anim::Pose pose = a ? a->CurrentPose() : anim::Pose{};
        CharacterLook look;
        look.Height = r.Height;
        look.LimbShade = r.LimbShade;
        AppendCharacter(pose, WorldMatrix(r.GetTransform()), Resolve(r.Drawn()), look, r.Layer,
                        frame.Meshes);
    });
    components.ForEachEnabled<LineRenderer>([&](LineRenderer& l) {
        // A line needs two points to have a direction; LineStrip would return nothing for fewer.
        if (l.PositionCount() >= 2)
            frame.Lines.push_back({l.WorldPoints(), l.Width, l.Color, l.Layer});
    });
    components.ForEachEnabled<ParticleEffect>([&](ParticleEffect& p) {
        // Empty before the first Play and again once Step has dropped a finished burst.
        if (p.Burst())
            p.Burst()->Collect(frame.Particles, p.Layer);
    });
    // Has to follow both loops that call Resolve, so that every material of this frame has been
    // requested by then.
    _materials.EndFrame();
}

}  // namespace engine::render
