/*
 * Walks the marked fields of the playables once and subscribes a handler to the click stream of
 * each control's object. A click then plays the field's clip, provided the audio service still
 * exists.
 */
#include "utils/audio/MiboAudioUiPlayables.h"

#include <stdexcept>

#include "engine/signals/TypeName.h"
#include "engine/ui/events/Selectable.h"
#include "utils/audio/PointerClickTrigger.h"

namespace utils::audio::Impl {

void MiboAudioUiPlayables::Initialize() {
    for (const std::shared_ptr<IMiboUiSoundPlayable>& entry : _soundPlayables) {
        const IMiboUiSoundPlayable& playable = *entry;
        for (const UiSoundField& field : playable.UiSoundFields()) {
            // An empty reference also casts to null, so it throws just as a component of another
            // type does.
            auto* control = dynamic_cast<engine::ui::events::Selectable*>(field.Value.Get());
            if (!control)
                throw std::invalid_argument(
                    "Ui sound attribute can be applied only to UI.Button, UI.Toggle, sound "
                    "playable: " +
                    engine::signals::DemangledName(typeid(playable)));
            // Weak: the hook must not keep the service alive past the project's end.
            std::weak_ptr<IMiboAudio> audio = _miboAudio;
            // Copied, because the field list is a temporary that ends with the loop while the
            // handler lives on.
            std::string clip = field.Attribute.Clip();
            PointerClickTrigger::On(control->GetGameObject())
                .OnPointerClickAsObservable()
                .Subscribe([audio, clip] {
                    if (auto service = audio.lock())
                        service->PlayUi(clip);
                })
                .AddTo(control->Watch());
        }
    }
}

}  // namespace utils::audio::Impl
