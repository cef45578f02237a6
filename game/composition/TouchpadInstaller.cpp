/*
 * Builds the touch pad's scene objects in code, without a template, and binds them. The canvas and
 * raycaster come first, then the pad as their child, then a separate event system; the view and
 * event system are bound as existing instances, while the container creates the controller.
 */
#include "game/composition/TouchpadInstaller.h"

#include "engine/di/Container.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "game/input/TouchpadView.h"
#include "game/input/TouchpadViewController.h"

namespace game::composition {

void TouchpadInstaller::InstallBindings(engine::di::Container& container) {
    namespace canvas = engine::ui::canvas;
    engine::scene::GameObject& canvasObject = _scene->CreateGameObject(CANVAS_NAME);
    canvasObject.AddComponent<canvas::Canvas>();
    canvasObject.AddComponent<canvas::GraphicRaycaster>();

    engine::scene::GameObject& pad =
        _scene->CreateGameObject("Touchpad", &canvasObject.GetTransform());
    auto& rect = pad.AddComponent<canvas::RectTransform>();
    // Anchors at opposite corners with no size delta make the pad follow its parent's size: under
    // a 1920 by 1080 canvas it is 1920 by 1080.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    // Invisible, but still a raycast target: the pad takes every touch on the screen.
    pad.AddComponent<canvas::Image>().SetColor({1, 1, 1, 0});
    auto& view = pad.AddComponent<input::TouchpadView>();

    auto& events =
        _scene->CreateGameObject("EventSystem").AddComponent<engine::ui::events::EventSystem>();

    container.Bind<input::TouchpadView>().FromInstance(view);
    container.Bind<engine::ui::events::EventSystem>().FromInstance(events);
    container.BindInterfacesAndSelfTo<input::TouchpadViewController>().AsSingle();
}

}  // namespace game::composition
