#pragma once
// TouchpadInstaller: puts the touch pad into the game scene until the heads-up windows bring
// their own: a screen-space canvas "[TOUCHPAD CANVAS]" with a graphic raycaster, a full-screen
// transparent image carrying the TouchpadView, and the scene's EventSystem. Binds the view
// (not owned: a scene object), the event system, and the pad's controller under
// ITouchpadViewController, IUiInitializable and itself. The objects are made in `scene` when
// the bindings are installed and belong to it.
#include "engine/di/Installer.h"
#include "engine/scene/Scene.h"

namespace game::composition {

class TouchpadInstaller final : public engine::di::Installer {
public:
    static constexpr const char* CANVAS_NAME = "[TOUCHPAD CANVAS]";

    /// `scene` must outlive the context.
    explicit TouchpadInstaller(engine::scene::Scene& scene) : _scene(&scene) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    engine::scene::Scene* _scene;
};

}  // namespace game::composition
