#pragma once
// ButtonClickSounds: every button of a scene's interface plays the interface click when it is
// pressed (by touch, mouse, keys or pad: the button's own click), through the audio service,
// so the effects switch applies. Bound in a scene's composition; on initialisation it hooks
// every button of the loaded scenes, hidden ones too (windows show their views later), each
// once and for as long as the button lives. Without an audio service it does nothing.
#include <memory>
#include <unordered_set>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/scene/SceneManager.h"
#include "utils/audio/IMiboAudio.h"

namespace game::composition {

class ButtonClickSounds final : public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<engine::scene::SceneManager,
                                    engine::di::Optional<utils::audio::IMiboAudio>>;

    ButtonClickSounds(std::shared_ptr<engine::scene::SceneManager> scenes,
                      std::shared_ptr<utils::audio::IMiboAudio> audio)
        : _scenes(std::move(scenes)), _audio(std::move(audio)) {}

    void Initialize() override;
    /// Buttons hooked so far.
    std::size_t Hooked() const { return _hooked.size(); }

private:
    std::shared_ptr<engine::scene::SceneManager> _scenes;
    std::shared_ptr<utils::audio::IMiboAudio> _audio;
    std::unordered_set<int> _hooked;  // instance ids
};

}  // namespace game::composition
