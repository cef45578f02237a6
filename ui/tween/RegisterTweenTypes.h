#pragma once
// File types of the animation presets, and the hand-over of the tween manager to the preset
// components of a hierarchy.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine::tween {
class TweenManager;
}

namespace ui::tween {

/// Registers "TweenAnim" and "TweenAnimBase".
void RegisterTweenTypes(engine::assets::TypeRegistry& registry);

/// Hands `tweens` to every TweenAnim and TweenAnimBase on `root` and below it, inactive
/// objects included. Call it on a loaded scene's roots; for instantiated templates use
/// ProvideTweensHook. `tweens` must outlive those components.
void ProvideTweens(engine::scene::GameObject& root, engine::tween::TweenManager& tweens);

/// A scene-manager injection hook that provides `tweens` to each new instance before it
/// wakes, then runs `next` (may be empty), so it can wrap a hook set before.
engine::scene::SceneManager::InjectionHook ProvideTweensHook(
    engine::tween::TweenManager& tweens, engine::scene::SceneManager::InjectionHook next = {});

}  // namespace ui::tween
