#pragma once
// Helpers the scene compositions share to put their user interface into the scene they compose.
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

namespace game::composition {

/// Instantiates `source` as a root of `scene`: the manager puts new roots into the active
/// scene, which need not be the one being composed (a scene loaded beside others).
engine::scene::GameObject& InstantiateInScene(engine::scene::SceneManager& scenes,
                                              engine::scene::Scene& scene,
                                              const engine::scene::Template& source);

/// Instantiates the canvas template `path` into `scene` and returns its object. Throws
/// std::runtime_error "[<owner>] The canvas template <path> has no Canvas" (the object is
/// destroyed again) when the template's root has no Canvas.
engine::scene::GameObject& InstantiateCanvas(engine::scene::SceneManager& scenes,
                                             engine::scene::Scene& scene, const std::string& path,
                                             const std::string& owner);

}  // namespace game::composition
