/*
 * Moves the woken object to the persistent scene, skipping the move when its scene has no manager
 * or already is that scene.
 */
#include "utils/audio/MiboAudioSources.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace utils::audio {

void MiboAudioSources::Awake() {
    engine::scene::GameObject& object = GetGameObject();
    if (engine::scene::SceneManager* manager = object.GetScene().Manager())
        if (&object.GetScene() != &manager->PersistentScene())
            manager->MoveToPersistentScene(object);
}

}  // namespace utils::audio
