/*
 * Finds the buttons of the loaded scenes and subscribes a click handler to each, using instance
 * ids to tell new buttons from those already hooked. The handlers look the audio service up at
 * click time.
 */
#include "game/composition/ButtonClickSounds.h"

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "game/ecs/systems/GameSounds.h"
#include "ui/controls/CustomButton.h"

using engine::core::ErrorPrefix;

namespace game::composition {

void ButtonClickSounds::Initialize() {
    if (!_audio)
        return;
    for (auto* button : _scenes->FindObjectsOfType<ui::controls::CustomButton>(true)) {
        // The insert fails for a known id, so running Initialize again adds no second subscription
        // and no doubled click.
        if (!_hooked.insert(button->InstanceId()).second)
            continue;
        // Weak: a button must not keep the run's audio service alive.
        std::weak_ptr<utils::audio::IMiboAudio> audio = _audio;
        button->onClick()
            .AsObservable()
            .Subscribe([audio](const engine::rx::Unit&) {
                auto service = audio.lock();
                if (!service)
                    return;
                // A failed sound is logged here so the exception does not reach the click stream.
                try {
                    service->PlayUi(ecs::systems::GameSounds::CLICK);
                } catch (const std::exception& e) {
                    engine::core::Log::Error(ErrorPrefix<ButtonClickSounds>() + e.what());
                }
            })
            .AddTo(button->Watch());
    }
}

}  // namespace game::composition
