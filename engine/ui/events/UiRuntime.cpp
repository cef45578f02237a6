/*
 * Runs the UI's share of a frame in two calls: Events refreshes layout and drawing order before
 * input is processed, and Draw moves the finished quads into the frame.
 */
#include "engine/ui/events/UiRuntime.h"

#include <iterator>

#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/events/EventSystem.h"

namespace engine::ui::events {

UiRuntime::UiRuntime(std::string assetsRoot, std::string fontPath)
    : _draw(std::move(assetsRoot), std::move(fontPath)) {}

void UiRuntime::Events(const scene::SceneManager& scenes, core::Vector2 screenSize,
                       const std::vector<input::PointerEvent>& pointers,
                       const std::vector<input::NavigationEvent>& navigation, float deltaTime,
                       float unscaledDeltaTime, float unscaledTime) {
    const std::vector<canvas::Canvas*>& roots = _roots.Get(scenes);
    for (canvas::Canvas* c : roots)
        c->Layout(screenSize);
    // Must follow the layout and precede the two steps below, which both read this order;
    // otherwise they would work on the previous frame's canvases.
    _order.Build(roots);
    canvas::AdvanceGraphicFades(_order, deltaTime, unscaledDeltaTime);
    if (EventSystem* system = EventSystem::Current())
        system->Process(_order, pointers, navigation, unscaledTime);
}

void UiRuntime::Draw(const scene::SceneManager& scenes, core::Vector2 screenSize,
                     render::RenderFrame& frame) {
    _draw.Build(scenes, screenSize);
    auto& quads = _draw.Quads();
    frame.Overlay.insert(frame.Overlay.end(), std::make_move_iterator(quads.begin()),
                         std::make_move_iterator(quads.end()));
    // The elements were moved from above, so they are dropped here rather than left behind as
    // hollow quads.
    quads.clear();
}

}  // namespace engine::ui::events
