#pragma once
// MiboAudioUiPlayables: the interface-sound hook. At start it walks every sound-playable the
// container knows; each marked field must hold a selectable control, whose clicks then play
// the field's interface sound for as long as the control lives.
#include <memory>
#include <vector>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "utils/audio/IMiboAudio.h"
#include "utils/audio/UiSoundAttribute.h"

namespace utils::audio::Impl {

class MiboAudioUiPlayables final : public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<engine::di::List<IMiboUiSoundPlayable>, IMiboAudio>;
    using Interfaces = engine::di::Implements<>;

    MiboAudioUiPlayables(std::vector<std::shared_ptr<IMiboUiSoundPlayable>> soundPlayables,
                         std::shared_ptr<IMiboAudio> miboAudio)
        : _soundPlayables(std::move(soundPlayables)), _miboAudio(std::move(miboAudio)) {}

    /// A marked field that does not hold a selectable control stops here with
    /// std::invalid_argument "Ui sound attribute can be applied only to UI.Button, UI.Toggle,
    /// sound playable: <class name>" (fields hooked before it stay hooked).
    void Initialize() override;

private:
    std::vector<std::shared_ptr<IMiboUiSoundPlayable>> _soundPlayables;
    std::shared_ptr<IMiboAudio> _miboAudio;
};

}  // namespace utils::audio::Impl
