/*
 * Turns a list of presets into one sequence and tracks it while it is in play. PlaySequence
 * creates each enabled preset's tween, places it by its anchor with the help of running totals,
 * then applies loops and time scale. The handle sits in a shared runtime block that isPlaying,
 * sequenceInPlay and StopSequence read and the kill callback empties.
 */
#include "ui/tween/TweenAnimation.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace ui::tween {

// The end only grows: a 0.5 s tween placed at 2 in a sequence ending at 4 sets recentTweenEnd to
// 2.5 and leaves sequenceEnd at 4.
void SequenceHookHelper::Placed(float position, float duration) {
    recentTweenPos = position;
    recentTweenEnd = position + duration;
    if (recentTweenEnd > sequenceEnd)
        sequenceEnd = recentTweenEnd;
}

// The runtime block is not copied; the copy gets its own from the member initializer and starts
// with nothing in play.
TweenAnimation::TweenAnimation(const TweenAnimation& other)
    : timeScale(other.timeScale),
      loops(other.loops),
      loopType(other.loopType),
      tweenerPresets(other.tweenerPresets) {}

// Only the settings are taken over. A sequence already in play on this record keeps running and
// stays tracked.
TweenAnimation& TweenAnimation::operator=(const TweenAnimation& other) {
    if (this != &other) {
        timeScale = other.timeScale;
        loops = other.loops;
        loopType = other.loopType;
        tweenerPresets = other.tweenerPresets;
    }
    return *this;
}

bool TweenAnimation::isPlaying() const {
    return _runtime->inPlay.IsActive();
}

engine::tween::Sequence TweenAnimation::sequenceInPlay() const {
    return isPlaying() ? _runtime->inPlay : engine::tween::Sequence();
}

engine::tween::Sequence TweenAnimation::PlaySequence(engine::tween::TweenManager& tweens) {
    if (isPlaying()) {
        engine::core::Log::Warning("Attempt to play animation while it is playing.");
        return {};
    }
    engine::tween::Sequence sequence = tweens.CreateSequence();
    SequenceHookHelper h;
    try {
        for (const TweenerPreset& preset : tweenerPresets) {
            if (preset.disabled)
                continue;
            if (preset.anchor == Anchor::AppendInterval) {
                sequence.AppendInterval(preset.interval);
                h.sequenceEnd += preset.interval;
                continue;
            }
            engine::tween::Tween tween = preset.CreateTweener(tweens);
            float at = 0.0f;
            // Example: Append 0.5 s goes at 0, Join 1 s at 0, Follow 0.25 s at 1, which makes
            // sequenceEnd 1.25. After an interval of 0.5 an Append goes at 1.75, but a Follow
            // still at 1.25. For Join and Append the sequence chooses the place itself, so `at`
            // must mirror its choice to keep the totals right.
            switch (preset.anchor) {
                case Anchor::Join:
                    at = h.recentTweenPos;
                    sequence.Join(tween);
                    break;
                case Anchor::Insert:
                    at = preset.insertAt;
                    sequence.Insert(at, tween);
                    break;
                case Anchor::Follow:
                    at = h.recentTweenEnd;
                    sequence.Insert(at, tween);
                    break;
                case Anchor::Append:
                default:
                    at = h.sequenceEnd;
                    sequence.Append(tween);
                    break;
            }
            h.Placed(at, tween.Duration(true));
        }
    } catch (...) {
        // Nothing of a half-built sequence may play, and the tween of the failing preset was
        // made before it could be placed.
        sequence.Kill();
        throw;
    }
    if (loops != 1)
        sequence.SetLoops(loops, loopType);
    sequence.SetTimeScale(timeScale);
    // A weak pointer lets the callback do nothing once the record is gone, and it stays valid when
    // the record moves, which a captured `this` would not.
    std::weak_ptr<Runtime> runtime = _runtime;
    sequence.OnKill([runtime] {
        if (auto r = runtime.lock())
            r->inPlay = engine::tween::Sequence();
    });
    _runtime->inPlay = sequence;
    return sequence;
}

void TweenAnimation::StopSequence(bool resetToInitState) {
    if (!isPlaying()) {
        engine::core::Log::Warning("Attempt to stop animation while none is playing.");
        return;
    }
    // A local handle is needed because the kill callback empties inPlay while Kill is still
    // working on the sequence.
    engine::tween::Sequence sequence = _runtime->inPlay;
    if (resetToInitState) {
        // Completing would jump to the end values again, undoing the reset.
        sequence.Rewind();
        sequence.Kill(false);
    } else {
        sequence.Kill(true);
    }
}

void TweenAnimation::Describe(engine::assets::TypeBuilder<TweenAnimation>& type) {
    type.Field("timeScale", &TweenAnimation::timeScale)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("tweenerPresets", &TweenAnimation::tweenerPresets);
}

}  // namespace ui::tween
