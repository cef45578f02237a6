#pragma once
// TweenAnim: plays one animation each time it is enabled, and kills it when disabled
// (completing it first, so its targets take their end values, when `isCompleteIfKillTween`).
// File type "TweenAnim", fields `isCompleteIfKillTween` and `animation`.
//
// Components read from files have no constructor arguments, so the tween manager is handed
// over with UseTweens (ProvideTweens does it for a whole hierarchy). One that was enabled
// before it had a manager plays as soon as it gets one. Main-thread only; the manager must
// outlive the component.
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "ui/tween/TweenAnimation.h"

namespace ui::tween {

class TweenAnim : public engine::scene::Component {
public:
    bool isCompleteIfKillTween = false;
    TweenAnimation animation;

    void UseTweens(engine::tween::TweenManager& tweens);
    /// The sequence started at the last enable, or an empty handle once it has ended.
    engine::tween::Sequence CurrentTween() const;

    static void Describe(engine::assets::TypeBuilder<TweenAnim>& type) {
        type.Field("isCompleteIfKillTween", &TweenAnim::isCompleteIfKillTween)
            .Field("animation", &TweenAnim::animation);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tween::TweenManager* _tweens = nullptr;
    engine::tween::Sequence _currentTween;
    bool _waitingForTweens = false;
};

}  // namespace ui::tween
