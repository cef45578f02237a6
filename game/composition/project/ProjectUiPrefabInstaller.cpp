#include "game/composition/project/ProjectUiPrefabInstaller.h"

#include <memory>

#include "engine/di/Container.h"
#include "engine/di/Lifecycle.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "ui/framework/UiBindExtensions.h"
#include "ui/screens/blackscreen/BlackScreenView.h"
#include "ui/screens/blackscreen/BlackScreenViewController.h"

namespace game::composition::project {

namespace {

// Takes the run-wide canvas away with the project context, so a second project context in the
// same scenes (tests, a restarted run) starts from a clean persistent scene.
class ProjectCanvasLifetime final : public engine::di::IDisposable {
public:
    explicit ProjectCanvasLifetime(engine::core::Ref<engine::scene::GameObject> canvas)
        : _canvas(std::move(canvas)) {}
    void Dispose() override {
        if (auto* canvas = _canvas.Get())
            engine::scene::Destroy(*canvas);
    }

private:
    engine::core::Ref<engine::scene::GameObject> _canvas;
};

}  // namespace

void ProjectUiPrefabInstaller::InstallBindings(engine::di::Container& c) {
    auto canvasTemplate = _assets.Load<engine::scene::Template>(_canvas);
    auto blackScreen = _assets.Load<engine::scene::Template>(_blackScreen);
    auto scenes = c.Resolve<engine::scene::SceneManager>();
    engine::scene::GameObject& canvas =
        scenes->Instantiate(*canvasTemplate, {}, engine::core::Quaternion::Identity());
    scenes->DontDestroyOnLoad(canvas);
    c.BindInterfacesTo<ProjectCanvasLifetime>().FromInstance(
        std::make_shared<ProjectCanvasLifetime>(canvas.SelfRef()));
    ui::framework::UiBindExtensions::BindUiView<ui::screens::blackscreen::BlackScreenViewController,
                                                ui::screens::blackscreen::BlackScreenView>(
        c, blackScreen, canvas.GetTransform().SelfRef<engine::scene::Transform>());
}

}  // namespace game::composition::project
