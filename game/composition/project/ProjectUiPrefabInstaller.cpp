/*
 * Loads the canvas and black-screen templates, instantiates the canvas at once and hands the black
 * screen on as a template. The canvas has to exist first, because its transform is passed to
 * BindUiView.
 */
#include "game/composition/project/ProjectUiPrefabInstaller.h"

#include <memory>

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/composition/project/PersistentObjectLifetime.h"
#include "game/screens/blackscreen/BlackScreenView.h"
#include "game/screens/blackscreen/BlackScreenViewController.h"
#include "ui/install/UiBindExtensions.h"

namespace game::composition::project {

void ProjectUiPrefabInstaller::InstallBindings(engine::di::Container& c) {
    auto canvasTemplate = _assets.Load<engine::scene::Template>(_canvas);
    // Both templates are loaded before anything is instantiated, so one that fails to load leaves
    // no canvas behind.
    auto blackScreen = _assets.Load<engine::scene::Template>(_blackScreen);
    auto scenes = c.Resolve<engine::scene::SceneManager>();
    engine::scene::GameObject& canvas =
        scenes->Instantiate(*canvasTemplate, {}, engine::core::Quaternion::Identity());
    scenes->MoveToPersistentScene(canvas);
    // Unloading ordinary scenes does not remove an object in the persistent scene, so the canvas
    // needs this to go with the context.
    BindPersistentObjectLifetime(c, canvas);
    ui::framework::UiBindExtensions::BindUiView<
        game::screens::blackscreen::BlackScreenViewController,
        game::screens::blackscreen::BlackScreenView>(
        c, blackScreen, canvas.GetTransform().SelfRef<engine::scene::Transform>());
}

}  // namespace game::composition::project
