#pragma once
// The run-wide scene objects a project installer makes (the project canvas, the audio sources)
// go when the project context ends, so a second project context in the same scenes (tests, a
// restarted run) starts from a clean persistent scene.
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"

namespace game::composition::project {

/// Binds a disposable that destroys `object` (if it still exists) when the context ends.
void BindPersistentObjectLifetime(engine::di::Container& container,
                                  engine::scene::GameObject& object);

}  // namespace game::composition::project
