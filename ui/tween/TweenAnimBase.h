#pragma once
// TweenAnimBase: a list of animations of which code plays one at a time by index; playing
// one kills the one played before (completing it when `isCompleteIfKillTween`). Nothing plays
// on its own. File type "TweenAnimBase", fields `isCompleteIfKillTween` and `animations`.
// The tween manager comes through UseTweens, as for TweenAnim. Main-thread only.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "ui/tween/TweenAnimation.h"

namespace ui::tween {

class TweenAnimBase : public engine::scene::Component {
public:
    bool isCompleteIfKillTween = false;
    std::vector<TweenAnimation> animations;

    void UseTweens(engine::tween::TweenManager& tweens) { _tweens = &tweens; }

    /// Plays animations[index]. An index outside 0..count-1 throws std::out_of_range
    /// ("[TweenAnimBase] ..."), as does a call before UseTweens (std::logic_error); in both
    /// cases the current tween keeps playing.
    void PlayTween(int index);
    /// The sequence of the last PlayTween, or an empty handle once it has ended.
    engine::tween::Sequence currentTween() const;

    static void Describe(engine::assets::TypeBuilder<TweenAnimBase>& type) {
        type.Field("isCompleteIfKillTween", &TweenAnimBase::isCompleteIfKillTween)
            .Field("animations", &TweenAnimBase::animations);
    }

protected:
    /// A destroyed component stops what it played, so no sequence outlives its records.
    void OnDestroy() override;

private:
    engine::tween::TweenManager* _tweens = nullptr;
    engine::tween::Sequence _currentTween;
};

}  // namespace ui::tween
